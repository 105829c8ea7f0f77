// What a question carries besides its words, shown above the composer: the line of what
// the chart shows, the attached zone, the picked point and the pick button.
import { Crosshair, Layers, MapPin, Star, X } from 'lucide-react';
import { useEffect, useState, type ReactNode } from 'react';

import type { Language } from '../i18n/locale';
import { useClosuresStore } from '../map/closures/closuresStore';
import { mapDay } from '../map/mapDay';
import { useMapStore } from '../map/mapStore';
import { subscribeOceanCatalog } from '../map/ocean/catalogStore';
import { useOceanStackStore } from '../map/ocean/stack/stackStore';
import { useWeatherLayerState } from '../map/weather/weatherLayerState';
import { useWorkspacePresets } from '../workspace/presets/presetStore';
import { assistantText, type AssistantTextKey } from './assistantTexts';
import { detachZone, useAttachedZone } from './attachedZone';
import { moveMapTo } from './mapMoves';
import { usePanelUi, requestSavePoint } from './panelUi';
import { cancelPick, startPick, usePickMode } from './pickMode';
import { formatLatLon } from './positionText';
import { buildWorkspaceContext, describeWorkspace } from './workspaceContext';

// Recomputed whenever anything it names changes; the stores are read in full by the builder.
function useWorkspaceLine(language: Language): string {
  useOceanStackStore((state) => state.stack);
  useOceanStackStore((state) => state.depth);
  useMapStore((state) => state.activeFishLayerIds);
  const timestamp = useMapStore((state) => state.timestamp);
  useWeatherLayerState((state) => state.states);
  useClosuresStore((state) => state.on);
  useWorkspacePresets((state) => state.current);
  const [, setCatalogVersion] = useState(0);
  useEffect(() => subscribeOceanCatalog(() => setCatalogVersion((version) => version + 1)), []);
  return describeWorkspace(buildWorkspaceContext(language), mapDay(timestamp), language);
}

function PickButton({ language, hasPoint }: { language: Language; hasPoint: boolean }) {
  const picking = usePickMode((state) => state.picking);
  const key: AssistantTextKey = picking ? 'pickActive' : hasPoint ? 'pickAgain' : 'pick';
  return (
    <button
      type="button"
      className={picking ? 'sv-link sv-as-pick active' : 'sv-link sv-as-pick'}
      aria-pressed={picking}
      onClick={picking ? cancelPick : startPick}
      data-testid="assistant-pick"
    >
      <Crosshair size={12} aria-hidden />
      {assistantText(key, language)}
    </button>
  );
}

export function ComposerContext({ language, children }: { language: Language; children?: ReactNode }) {
  const picked = usePanelUi((ui) => ui.picked);
  const zone = useAttachedZone(language);
  const line = useWorkspaceLine(language);
  const text = (key: AssistantTextKey, values?: Record<string, string>) =>
    assistantText(key, language, values);
  useEffect(() => cancelPick, []);

  return (
    <>
      {line && (
        <p className="sv-as-workspace" title={text('workspaceShownTitle')} data-testid="assistant-workspace">
          <Layers size={12} aria-hidden />
          <span>{text('workspaceShown', { list: line })}</span>
        </p>
      )}
      <div className="sv-as-chips">
        {zone && (
          <span
            className="sv-as-chip"
            title={text(zone.drawn ? 'zoneChipDrawn' : 'zoneChipSaved', {
              name: zone.name ?? text('drawnZone'),
            })}
            data-testid="assistant-zone-chip"
          >
            <span>{zone.name ?? text('drawnZone')}</span>
            <button type="button" aria-label={text('remove')} onClick={detachZone}>
              <X size={12} aria-hidden />
            </button>
          </span>
        )}
        {picked && (
          <>
            <span className="sv-as-chip" data-testid="assistant-picked-chip">
              <button
                type="button"
                className="sv-link"
                title={text('pickedPoint')}
                onClick={() => moveMapTo({ lat: picked[1], lon: picked[0], zoom: 10 })}
              >
                <MapPin size={12} aria-hidden />
                {formatLatLon(picked[1], picked[0])}
              </button>
              <button
                type="button"
                aria-label={text('remove')}
                onClick={() => usePanelUi.setState({ picked: null })}
              >
                <X size={12} aria-hidden />
              </button>
            </span>
            <button
              type="button"
              className="sv-link sv-as-save-point"
              onClick={requestSavePoint}
              data-testid="assistant-save-point"
            >
              <Star size={12} aria-hidden />
              {text('savePoint')}
            </button>
          </>
        )}
        <PickButton language={language} hasPoint={picked !== null} />
        {children}
      </div>
    </>
  );
}
