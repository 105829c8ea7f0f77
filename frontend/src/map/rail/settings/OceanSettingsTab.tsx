// The ocean tab of the rail settings: the pinned ocean layers and every catalogue layer
// by group.
import { Waves } from 'lucide-react';
import { useIntl } from 'react-intl';

import { useLanguage } from '../../../i18n/LocaleProvider';
import { loadOceanCatalog } from '../../ocean/catalogStore';
import { layerTitle } from '../../ocean/format/layerNames';
import { OCEAN_GROUPS, OCEAN_TEXTS, oceanGroupName } from '../../ocean/texts';
import { MAX_OCEAN } from '../railState';
import { useLayerRailStore } from '../railStore';
import { OceanTile } from '../tiles';
import { useOceanCatalog } from '../useOceanCatalog';
import { foldQuery, type PinGroup, PinGroups, PinHead, type PinItem, PinnedList } from './pinLists';

export function OceanSettingsTab() {
  const intl = useIntl();
  const language = useLanguage();
  const ocean = useLayerRailStore((s) => s.ocean);
  const setOcean = useLayerRailStore((s) => s.setOcean);
  const { catalog, loading, error } = useOceanCatalog();
  if (!catalog) {
    if (error && !loading) {
      return (
        <p className="pl-pin-empty">
          {intl.formatMessage({ id: 'map.layerRail.oceanFailed' })}{' '}
          <button type="button" className="pl-link" onClick={() => void loadOceanCatalog()}>
            {intl.formatMessage({ id: 'map.layerRail.retry' })}
          </button>
        </p>
      );
    }
    return <p className="pl-pin-empty">{intl.formatMessage({ id: 'map.layerRail.oceanLoading' })}</p>;
  }
  const noData = intl.formatMessage({ id: 'map.layerRail.noData' });
  const specs = new Map(catalog.layers.map((spec) => [spec.id, spec]));
  const item = (id: string, pinnedRow: boolean): PinItem => {
    const spec = specs.get(id);
    const title = spec ? layerTitle(spec, language) : undefined;
    const full = title?.full ?? id;
    return {
      id,
      name: title?.name ?? id,
      detail: pinnedRow && spec && !spec.available ? `${full} · ${noData}` : full,
      tile: <OceanTile layerId={id} catalog={catalog} />,
    };
  };
  const groupIds = [
    ...OCEAN_GROUPS,
    ...new Set(catalog.layers.map((spec) => spec.group).filter((g) => !OCEAN_GROUPS.includes(g as never))),
  ];
  const groups: PinGroup[] = groupIds
    .map((group) => ({
      id: group,
      name: oceanGroupName(group, OCEAN_TEXTS[language]),
      tile: (
        <span className="pl-tile pl-tile-group" aria-hidden>
          <Waves size={16} />
        </span>
      ),
      items: catalog.layers.filter((spec) => spec.group === group).map((spec) => item(spec.id, false)),
      startsOpen: true,
    }))
    .filter((group) => group.items.length);
  const full = ocean.length >= MAX_OCEAN;
  const limit = intl.formatMessage({ id: 'map.layerRail.oceanLimit' }, { max: MAX_OCEAN });
  const pinned = new Set(ocean);
  const move = (id: string, delta: number) => {
    const from = ocean.indexOf(id);
    const to = from + delta;
    if (from < 0 || to < 0 || to >= ocean.length) return;
    const next = [...ocean];
    next.splice(from, 1);
    next.splice(to, 0, id);
    setOcean(next);
  };
  return (
    <div className="pl-settings-tab" data-tab="ocean">
      <PinHead
        title={intl.formatMessage({ id: 'map.layerRail.oceanTitle' })}
        count={ocean.length}
        max={MAX_OCEAN}
        hint={full ? limit : intl.formatMessage({ id: 'map.layerRail.oceanHint' })}
      />
      <PinnedList
        items={ocean.map((id) => item(id, true))}
        empty={intl.formatMessage({ id: 'map.layerRail.oceanEmpty' })}
        onMove={move}
        onRemove={(id) => setOcean(ocean.filter((x) => x !== id))}
      />
      <PinGroups
        groups={groups}
        searchLabel={intl.formatMessage({ id: 'map.layerRail.oceanSearch' })}
        pinned={pinned}
        full={full}
        limitText={limit}
        matches={(entry, group, folded) =>
          foldQuery(entry.name).includes(folded) ||
          foldQuery(entry.detail ?? '').includes(folded) ||
          entry.id.toLowerCase().includes(folded) ||
          foldQuery(group.name).includes(folded)
        }
        onToggle={(id) => setOcean(pinned.has(id) ? ocean.filter((x) => x !== id) : [...ocean, id])}
      />
    </div>
  );
}

export function OceanTabLabel() {
  const intl = useIntl();
  return <>{intl.formatMessage({ id: 'map.layerRail.tabOcean' })}</>;
}
