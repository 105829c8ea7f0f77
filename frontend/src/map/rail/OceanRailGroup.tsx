// The ocean group of the rail: the pinned ocean layers the catalogue knows, each
// toggling its colour layer in the Ocean stack.
import { Settings2 } from 'lucide-react';
import { useIntl } from 'react-intl';

import { useLanguage } from '../../i18n/LocaleProvider';
import { layerTitle } from '../ocean/format/layerNames';
import { toggleOceanLayer, visibleOceanLayer } from '../ocean/stack/railHooks';
import { useOceanStackStore } from '../ocean/stack/stackStore';
import { RailEntry, RailGroupHead } from './RailEntry';
import { useLayerRailStore } from './railStore';
import { OceanTile } from './tiles';
import { useOceanCatalog } from './useOceanCatalog';

export function OceanRailGroup() {
  const intl = useIntl();
  const language = useLanguage();
  const ids = useLayerRailStore((s) => s.ocean);
  const { catalog, specs } = useOceanCatalog();
  const stack = useOceanStackStore((s) => s.stack);
  const depth = useOceanStackStore((s) => s.depth);
  const pinned = ids.flatMap((id) => (specs[id] ? [specs[id]] : []));
  if (!pinned.length) return null;
  const noData = intl.formatMessage({ id: 'map.layerRail.noData' });
  const settings = intl.formatMessage({ id: 'pelora.layer.settings' });
  return (
    <div className="pl-rail-ocean">
      <RailGroupHead title={intl.formatMessage({ id: 'map.layerRail.groupOcean' })} />
      {pinned.map((spec) => {
        const shown = visibleOceanLayer(stack, spec, depth);
        const title = layerTitle(spec, language);
        const empty = !spec.available && !shown;
        return (
          <RailEntry
            key={spec.id}
            group="ocean"
            layerId={spec.id}
            label={title.name}
            title={empty ? `${title.full} · ${noData}` : title.full}
            active={!!shown}
            dimmed={empty}
            disabled={empty}
            setActive={(on) => toggleOceanLayer(spec, on)}
            picture={<OceanTile layerId={spec.id} catalog={catalog} />}
            settings={
              shown && (
                <button
                  type="button"
                  className="pl-rail-settings-button"
                  aria-label={`${title.name}: ${settings}`}
                  title={settings}
                  onClick={() => {
                    const store = useOceanStackStore.getState();
                    store.setPanelOpen(true);
                    store.setExpanded(shown.uid);
                  }}
                >
                  <Settings2 size={14} aria-hidden />
                </button>
              )
            }
          />
        );
      })}
    </div>
  );
}
