// Where the map is when a question is asked, for the assistant's turn context: the view,
// the picked point, the attached zone, the map date and what the chart shows.
import { currentUiTag, languageOf } from '../i18n/locale';
import { currentMap } from '../map/currentMap';
import { mapDay } from '../map/mapDay';
import { useMapStore } from '../map/mapStore';
import { attachedZone } from './attachedZone';
import { usePanelUi, type AttachedZone } from './panelUi';
import { buildWorkspaceContext, type WorkspaceContext } from './workspaceContext';

export type MapContext = {
  date?: string;
  picked?: [number, number];
  zone?: AttachedZone;
  center?: [number, number];
  zoom?: number;
  bounds?: [number, number, number, number];
  workspace: WorkspaceContext;
};

// The map date as the day the timeline shows.
export function mapDate(): string | undefined {
  return mapDay(useMapStore.getState().timestamp);
}

// Members are written only when they have a value; without a chart there is no view.
export function buildMapContext(): MapContext {
  const language = languageOf(currentUiTag());
  const context: MapContext = { workspace: buildWorkspaceContext(language) };
  const date = mapDate();
  if (date) context.date = date;
  const { picked } = usePanelUi.getState();
  if (picked) context.picked = picked;
  const zone = attachedZone(language);
  if (zone) context.zone = zone;
  const map = currentMap();
  if (map) {
    const center = map.getCenter();
    const bounds = map.getBounds();
    context.center = [center.lng, center.lat];
    context.zoom = map.getZoom();
    context.bounds = [bounds.getWest(), bounds.getSouth(), bounds.getEast(), bounds.getNorth()];
  }
  return context;
}
