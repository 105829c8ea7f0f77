// The Weather tab of the rail settings: the pinned codes in rail order, then every code
// by category with a switch that pins or unpins it.
import { useIntl } from 'react-intl';

import { WEATHER_CATEGORIES, WEATHER_LAYERS, weatherLayer } from '../../weather/weatherCatalog';
import { categoryName, weatherName } from '../../weather/weatherNames';
import { MAX_WEATHER } from '../railState';
import { useLayerRailStore } from '../railStore';
import { CategoryTile, WeatherTile } from '../tiles';
import { foldQuery, type PinGroup, PinGroups, PinHead, type PinItem, PinnedList } from './pinLists';

// Categories in the order a fisher looks for them.
const TAB_ORDER = [
  'maritime',
  'wind',
  'temperature',
  'precipitation',
  'clouds-satellite',
  'pressure',
  'tropical',
  'severe',
  'air-quality',
  'other',
] as const satisfies ReadonlyArray<(typeof WEATHER_CATEGORIES)[number]>;
const CLOSED_AT_FIRST = new Set(['severe', 'air-quality', 'other']);

export function WeatherSettingsTab() {
  const intl = useIntl();
  const weather = useLayerRailStore((s) => s.weather);
  const { pinWeather, unpinWeather, moveWeather } = useLayerRailStore.getState();
  const names = new Map(WEATHER_LAYERS.map((layer) => [layer.id, weatherName(layer.id, intl)]));
  const shared = new Set([...names.values()].filter((name, index, all) => all.indexOf(name) !== index));
  const item = (code: string, withCategory: boolean): PinItem => {
    const name = names.get(code) ?? code;
    const category = weatherLayer(code)?.category ?? 'other';
    const detail = [withCategory ? categoryName(category, intl) : '', shared.has(name) ? code : '']
      .filter(Boolean)
      .join(' · ');
    return { id: code, name, detail: detail || undefined, tile: <WeatherTile code={code} /> };
  };
  const groups: PinGroup[] = TAB_ORDER.map((category) => ({
    id: category,
    name: categoryName(category, intl),
    tile: <CategoryTile category={category} />,
    items: WEATHER_LAYERS.filter((l) => l.category === category).map((l) => item(l.id, false)),
    startsOpen: !CLOSED_AT_FIRST.has(category),
  }));
  const full = weather.length >= MAX_WEATHER;
  const limit = intl.formatMessage({ id: 'map.layerRail.limit' }, { max: MAX_WEATHER });
  const pinned = new Set(weather);
  return (
    <div className="pl-settings-tab" data-tab="weather">
      <PinHead
        title={intl.formatMessage({ id: 'map.layerRail.pinned' })}
        count={weather.length}
        max={MAX_WEATHER}
        hint={full ? limit : intl.formatMessage({ id: 'map.layerRail.weatherHint' })}
      />
      <PinnedList
        items={weather.map((code) => item(code, true))}
        empty={intl.formatMessage({ id: 'map.layerRail.pinnedEmpty' })}
        onMove={moveWeather}
        onRemove={unpinWeather}
      />
      <PinGroups
        groups={groups}
        searchLabel={intl.formatMessage({ id: 'map.layerRail.search' })}
        pinned={pinned}
        full={full}
        limitText={limit}
        matches={(entry, group, folded) =>
          foldQuery(entry.name).includes(folded) ||
          entry.id.replaceAll('-', ' ').includes(folded) ||
          entry.id.includes(folded) ||
          foldQuery(group.name).includes(folded)
        }
        onToggle={(code) => (pinned.has(code) ? unpinWeather(code) : void pinWeather(code))}
      />
    </div>
  );
}
