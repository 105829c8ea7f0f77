// The Navigation drawer: typed or double-clicked waypoints, numbered, shown on the map
// while the drawer is open.
import { Crosshair, MapPin, Trash2 } from 'lucide-react';
import maplibregl, { type Map as MapLibreMap, type Marker } from 'maplibre-gl';
import { useEffect, useState, type FormEvent } from 'react';

import { useLanguage } from '../../i18n/LocaleProvider';
import { formatDecimal } from '../../i18n/numbers';
import { Alert } from '../../ui/Alert';
import { Button } from '../../ui/Button';
import { EmptyState } from '../../ui/EmptyState';
import { Field } from '../../ui/Field';
import { IconButton } from '../../ui/IconButton';
import { NumberInput } from '../../ui/NumberInput';
import { Sheet } from '../../ui/Sheet';
import { setPanels, usePanels } from '../../workspace/panels';
import { setDoubleClickTargets } from '../doubleClick';
import { navigationTextOf } from './navigationTexts';
import {
  addCustomMarker,
  MAX_WAYPOINT_LAT,
  readTypedPosition,
  removeCustomMarker,
  useWaypoints,
  WAYPOINT_STEP,
  waypointTitle,
} from './waypoints';

// Markers while the drawer is open, rebuilt whenever the list changes.
function useWaypointMarkers(map: MapLibreMap | null, open: boolean) {
  const markers = useWaypoints((s) => s.routingMarkers);
  useEffect(() => {
    if (!map || !open) return;
    const shown: Marker[] = markers.map((marker, index) => {
      const element = document.createElement('div');
      element.className = 'sv-nav-waypoint';
      element.textContent = String(index + 1);
      return new maplibregl.Marker({ element }).setLngLat([marker.lng, marker.lat]).addTo(map);
    });
    return () => shown.forEach((m) => m.remove());
  }, [map, open, markers]);
}

export function WaypointsDrawer({ map }: { map: MapLibreMap | null }) {
  const open = usePanels((s) => s.waypointsOpen);
  const markers = useWaypoints((s) => s.routingMarkers);
  const language = useLanguage();
  const text = navigationTextOf(language);
  const [lat, setLat] = useState('');
  const [lon, setLon] = useState('');
  // Why the last typed position was refused, until one is taken.
  const [refused, setRefused] = useState<'number' | 'range' | null>(null);

  useWaypointMarkers(map, open);
  useEffect(
    () =>
      setDoubleClickTargets({
        navigationOpen: () => usePanels.getState().waypointsOpen,
        addWaypoint: (at) => addCustomMarker(at.lng, at.lat),
      }),
    [],
  );

  const fields = [
    { key: 'lat', placeholder: '12.2500', limit: MAX_WAYPOINT_LAT, value: lat, set: setLat },
    { key: 'lon', placeholder: '109.5000', limit: 180, value: lon, set: setLon },
  ] as const;

  const submit = (event: FormEvent) => {
    event.preventDefault();
    const position = readTypedPosition(lat, lon);
    if ('refused' in position) {
      setRefused(position.refused);
      return;
    }
    setRefused(null);
    addCustomMarker(position.lon, position.lat);
    setLat('');
    setLon('');
  };

  return (
    <Sheet
      open={open}
      side="left"
      width={350}
      title={text('points')}
      intro={text('hint')}
      onClose={() => setPanels({ waypointsOpen: false })}
      closeOnEscape
      // Above the layer rail, which shares the chart's left edge.
      className="sv-navigation-panel tw-z-[950]"
      bodyClassName="tw-flex tw-flex-col tw-gap-2.5"
      data-testid="waypoints-zone"
    >
      <form className="tw-grid tw-grid-cols-2 tw-items-end tw-gap-2" onSubmit={submit}>
        {fields.map(({ key, placeholder, limit, value, set }) => (
          <Field key={key} label={text(key)}>
            {(control) => (
              <NumberInput
                size="sm"
                step={WAYPOINT_STEP}
                min={-limit}
                max={limit}
                placeholder={placeholder}
                value={value}
                onChange={set}
                {...control}
              />
            )}
          </Field>
        ))}
        <Button type="submit" variant="primary" size="sm" className="tw-col-span-2">
          {text('add')}
        </Button>
      </form>
      {refused && <Alert type="error">{text(refused === 'number' ? 'invalidNumber' : 'invalid')}</Alert>}
      {markers.length === 0 ? (
        <EmptyState icon={<MapPin size={28} aria-hidden />} title={text('empty')} />
      ) : (
        <ol className="sv-nav-list" data-testid="waypoint-list">
          {markers.map((marker, index) => (
            <li key={marker.id} className="sv-nav-item">
              <span className="sv-nav-number">{index + 1}</span>
              <div className="sv-nav-text">
                <strong>{waypointTitle(marker, index, text('point'))}</strong>
                <span>
                  {formatDecimal(marker.lat, 5, language)} · {formatDecimal(marker.lng, 5, language)}
                </span>
              </div>
              <IconButton
                label={text('locate')}
                icon={<Crosshair size={16} aria-hidden />}
                disabled={!map}
                onClick={() =>
                  map?.flyTo({ center: [marker.lng, marker.lat], zoom: Math.max(map.getZoom(), 8) })
                }
              />
              <IconButton
                label={text('remove')}
                icon={<Trash2 size={16} aria-hidden />}
                onClick={() => removeCustomMarker(marker.id)}
              />
            </li>
          ))}
        </ol>
      )}
    </Sheet>
  );
}
