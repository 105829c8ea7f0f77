// The layer-mode switch: the kit's segmented control, whose arrow keys switch the mode
// and move the focus.
import { useIntl } from 'react-intl';

import { Segmented } from '../../ui/Segmented';
import { Tooltip } from '../../ui/Tooltip';
import type { LayerMode } from './railState';
import { useLayerRailStore } from './railStore';

const MODES: readonly LayerMode[] = ['single', 'multi'];
const HINT_DELAY_MS = 350;

export function LayerModeSwitch({ withTooltip = true }: { withTooltip?: boolean }) {
  const intl = useIntl();
  const mode = useLayerRailStore((s) => s.layerMode);
  const setMode = useLayerRailStore((s) => s.setLayerMode);
  const text = (id: string) => intl.formatMessage({ id });

  const group = (
    <Segmented<LayerMode>
      value={mode}
      options={MODES.map((option) => ({ value: option, label: text(`map.layerMode.${option}`) }))}
      onChange={setMode}
      aria-label={text('map.layerMode.label')}
      className="pl-mode-switch"
      itemClassName="pl-mode-option tw-h-6 tw-px-2"
    />
  );
  if (!withTooltip) return group;
  return (
    <Tooltip
      delay={HINT_DELAY_MS}
      side="left"
      content={
        <div className="pl-mode-hints">
          <p>
            <strong>{text('map.layerMode.single')}</strong> · {text('map.layerMode.singleHint')}
          </p>
          <p>
            <strong>{text('map.layerMode.multi')}</strong> · {text('map.layerMode.multiHint')}
          </p>
        </div>
      }
    >
      {/* The hint belongs to the whole switch, not to one of its choices. */}
      <span className="pl-mode-switch-hint">{group}</span>
    </Tooltip>
  );
}
