// The chart's buttons at the top right: projection, the weather engine's data inspector,
// my location, the ruler, the polygon tool and the zone drawer.
import MapboxDraw from '@mapbox/mapbox-gl-draw';
import '@mapbox/mapbox-gl-draw/dist/mapbox-gl-draw.css';
import {
  Globe,
  LocateFixed,
  Map as MapIcon,
  MessageSquareText,
  Pentagon,
  Ruler,
  ScanSearch,
} from 'lucide-react';
import type { Map as MapLibreMap } from 'maplibre-gl';
import { useEffect, useRef, useState } from 'react';

import { useLanguage } from '../i18n/LocaleProvider';

import { Spinner } from '../ui/Spinner';
import { currentPosition } from './geolocation';
import { keepDrawing, keptDrawing } from './zones/drawingKeeper';
import {
  NO_SHAPE,
  shapeDrawn,
  shapesDeleted,
  shapeSaved,
  shapesPicked,
  type ShapeChoice,
  type ShapeId,
} from './zones/shapeChoice';
import { useMapStore, type LonLat } from './mapStore';
import { navigationTextOf } from './navigation/navigationTexts';
import { ruler, useRuler } from './navigation/ruler';
import { useMapText } from './useMapText';
import { useWeatherContext } from './weather/weatherContext';

const ACTIVE = '#4ED9C2';

function projectionName(map: MapLibreMap): string {
  return (map.getProjection() as { name?: string } | undefined)?.name ?? 'mercator';
}

type DrawEvent = { features?: Array<{ id?: ShapeId }> };

// The outer ring of the shape `id` the polygon tool holds; none for none.
function ringOf(control: MapboxDraw, id: ShapeId | null): LonLat[] {
  const feature = id === null ? undefined : control.get(String(id));
  return (feature?.geometry.coordinates as LonLat[][] | undefined)?.[0] ?? [];
}

const idsOf = (event: DrawEvent): ShapeId[] =>
  (event.features ?? []).flatMap((feature) => (feature.id === undefined ? [] : [feature.id]));

const sameRing = (a: readonly LonLat[], b: readonly LonLat[]) => JSON.stringify(a) === JSON.stringify(b);

function ToolButton(props: {
  title: string;
  active?: boolean;
  disabled?: boolean;
  onClick: () => void;
  children: React.ReactNode;
}) {
  return (
    <button
      type="button"
      className="svd-map-tool"
      title={props.title}
      aria-label={props.title}
      aria-pressed={props.active}
      disabled={props.disabled}
      onClick={props.onClick}
      style={props.active ? { color: ACTIVE } : undefined}
    >
      {props.children}
    </button>
  );
}

// The engine's data inspector in "move" mode: the values of the layers on follow the
// pointer. Only while an engine runs; a new engine starts with it off.
function DataInspectorButton() {
  const text = useMapText();
  const controller = useWeatherContext((s) => s.controller);
  const [on, setOn] = useState(false);
  useEffect(() => {
    setOn(false);
    if (!controller) return;
    return () => {
      try {
        controller.removeDataInspectorControl();
      } catch (error) {
        console.warn('[map] data inspector', error);
      }
    };
  }, [controller]);
  const toggle = () => {
    if (!controller) return;
    try {
      if (on) controller.removeDataInspectorControl();
      else controller.addDataInspectorControl({ event: 'move' });
      setOn(!on);
    } catch (error) {
      console.warn('[map] data inspector', error);
    }
  };
  return (
    <ToolButton
      title={on ? text('inspectorHide') : text('inspectorShow')}
      active={on}
      disabled={!controller}
      onClick={toggle}
    >
      <ScanSearch size={18} />
    </ToolButton>
  );
}

export function MapToolbar({ map }: { map: MapLibreMap }) {
  const text = useMapText();
  const navigationText = navigationTextOf(useLanguage());
  const rulerOn = useRuler((s) => s.active || s.points.length > 0);
  const [globe, setGlobe] = useState(false);
  const [locating, setLocating] = useState(false);
  const [polygonOn, setPolygonOn] = useState(false);
  const tool = useRef<{
    control: MapboxDraw;
    detach: () => void;
    removeShape: (id: ShapeId) => void;
  } | null>(null);
  const clearId = useMapStore((s) => s.polygonClearRequestId);
  const { setSelectedPolygon, setShapes, setOpenPolygonDrawer } = useMapStore.getState();

  useEffect(() => {
    const read = () => setGlobe(projectionName(map) === 'globe');
    read();
    map.on('style.load', read);
    return () => void map.off('style.load', read);
  }, [map]);

  const stopDrawing = () => {
    const current = tool.current;
    if (!current) return;
    tool.current = null;
    current.detach();
    current.control.deleteAll();
    map.removeControl(current.control as never);
    setShapes([], null);
  };

  // Every shape off the chart and the tool off.
  const endTool = () => {
    if (!tool.current) return;
    tool.current.control.deleteAll();
    tool.current.control.changeMode('simple_select');
    stopDrawing();
    setPolygonOn(false);
    setSelectedPolygon([]);
  };

  useEffect(() => {
    if (clearId !== 0) endTool();
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [clearId]);

  // The tool's own buttons, named in the page's language rather than the library's English.
  const drawTitle = text('drawZone');
  const trashTitle = text('deleteZone');
  useEffect(() => {
    if (!polygonOn) return;
    const container = map.getContainer();
    for (const [selector, title] of [
      ['.mapbox-gl-draw_polygon', drawTitle],
      ['.mapbox-gl-draw_trash', trashTitle],
    ]) {
      const button = container.querySelector(selector);
      button?.setAttribute('title', title);
      button?.setAttribute('aria-label', title);
    }
  }, [map, polygonOn, drawTitle, trashTitle]);

  // Starts the polygon tool; with `ring`, a drawn area given back after the page was
  // restarted, selected as when it was drawn, its drawer open.
  const startDrawing = (ring?: LonLat[]) => {
    const control = new MapboxDraw({
      displayControlsDefault: false,
      controls: { polygon: true, trash: true },
      defaultMode: ring ? 'simple_select' : 'draw_polygon',
    });
    // Under the zoom and compass: the chart's top left lies under the layer rail.
    map.addControl(control as never, 'top-right');
    // The current drawing follows what the fisher drew, changed or picked last
    // (`shapeChoice`); a ring like the one shown is not handed out again, so a zone the
    // assistant was told to leave out stays out until the drawing really changes.
    let choice = NO_SHAPE;
    const follow = (next: ShapeChoice) => {
      choice = next;
      const shapes = useMapStore.getState();
      if (shapes.currentShape !== choice.current || shapes.drawnShapes !== choice.drawn)
        setShapes(choice.drawn, choice.current);
      const current = ringOf(control, choice.current);
      if (!sameRing(current, useMapStore.getState().selectedPolygon)) setSelectedPolygon(current);
    };
    const drawn = (event: DrawEvent) => {
      for (const id of idsOf(event)) follow(shapeDrawn(choice, id));
      setOpenPolygonDrawer(true);
    };
    const selected = (event: DrawEvent) => {
      const picked = idsOf(event);
      if (picked.length === 0) return;
      follow(shapesPicked(choice, picked));
      setOpenPolygonDrawer(true);
    };
    // A delete (the trash button or the Delete key) may leave other shapes, or none.
    const deleted = () => follow(shapesDeleted(choice, idsOf(control.getAll()), control.getSelectedIds()));
    // A shape saved as a zone leaves the chart alone: the others stay to be saved in turn.
    // With none left the tool ends, as "Clear drawing" ends it.
    const removeShape = (id: ShapeId) => {
      if (!control.get(String(id))) return;
      control.delete(String(id));
      const left = idsOf(control.getAll());
      if (left.length === 0) endTool();
      else follow(shapeSaved(choice, id, left));
    };
    const handlers: Array<[string, (event: DrawEvent) => void]> = [
      ['draw.create', drawn],
      ['draw.update', drawn],
      ['draw.delete', deleted],
      ['draw.selectionchange', selected],
    ];
    for (const [type, handler] of handlers) map.on(type, handler);
    // The handlers go with the tool: one left behind reads its removed control, throws,
    // and the map never calls the handlers of the tool started after it.
    tool.current = {
      control,
      detach: () => {
        for (const [type, handler] of handlers) map.off(type, handler);
      },
      removeShape,
    };
    if (ring) {
      console.info(`pelora: the drawn area was given back after a restart (${ring.length} points)`);
      const [id] = control.add({
        type: 'Feature',
        properties: {},
        geometry: { type: 'Polygon', coordinates: [ring] },
      });
      follow(shapeDrawn(NO_SHAPE, id));
    }
    setPolygonOn(true);
    setOpenPolygonDrawer(true);
  };

  // A drawn area outlives a crash of the page's process (see app/pageRestart).
  useEffect(() => {
    const kept = keptDrawing();
    if (kept) {
      if (map.loaded()) startDrawing(kept);
      else map.once('load', () => startDrawing(kept));
    }
    return useMapStore.subscribe((state, before) => {
      if (state.selectedPolygon !== before.selectedPolygon) keepDrawing(state.selectedPolygon);
      if (state.shapeRemoval !== before.shapeRemoval && state.shapeRemoval)
        tool.current?.removeShape(state.shapeRemoval.shape);
    });
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [map]);

  const togglePolygon = () => {
    if (polygonOn) {
      stopDrawing();
      setSelectedPolygon([]);
      setOpenPolygonDrawer(false);
      setPolygonOn(false);
      return;
    }
    startDrawing();
  };

  const goToMyLocation = () => {
    setLocating(true);
    currentPosition(10_000, navigator.geolocation, { enableHighAccuracy: true, maximumAge: 0 })
      .then((p) => map.flyTo({ center: [p.lon, p.lat], zoom: 7 }))
      .catch((error: Error) => console.log(error.message))
      .finally(() => setLocating(false));
  };

  return (
    <div className="svd-map-toolbar" role="toolbar" aria-label={text('toolbar')}>
      <ToolButton
        title={globe ? text('projectionGlobe') : text('projectionFlat')}
        active={globe}
        onClick={() => {
          map.setProjection((globe ? 'mercator' : 'globe') as never);
          setGlobe(!globe);
        }}
      >
        {globe ? <Globe size={18} /> : <MapIcon size={18} />}
      </ToolButton>
      <DataInspectorButton />
      <ToolButton title={text('myLocation')} onClick={goToMyLocation}>
        {locating ? <Spinner /> : <LocateFixed size={18} />}
      </ToolButton>
      <ToolButton
        title={rulerOn ? navigationText('rulerOff') : navigationText('rulerOn')}
        active={rulerOn}
        onClick={() => (rulerOn ? ruler.clear() : ruler.start())}
      >
        <Ruler size={18} />
      </ToolButton>
      <ToolButton
        title={polygonOn ? text('polygonOff') : text('polygonOn')}
        active={polygonOn}
        onClick={togglePolygon}
      >
        <Pentagon size={18} />
      </ToolButton>
      <ToolButton title={text('zones')} onClick={() => setOpenPolygonDrawer(true)}>
        <MessageSquareText size={18} />
      </ToolButton>
    </div>
  );
}
