// The two-button layer-mode switch; arrow keys switch the mode and move the focus.
import { type KeyboardEvent, useRef } from 'react';
import { useIntl } from 'react-intl';

import { Tooltip } from '../../ui/Tooltip';
import type { LayerMode } from './railState';
import { useLayerRailStore } from './railStore';

const MODES: readonly LayerMode[] = ['single', 'multi'];
const HINT_DELAY_MS = 350;

export function LayerModeSwitch({ withTooltip = true }: { withTooltip?: boolean }) {
  const intl = useIntl();
  const mode = useLayerRailStore((s) => s.layerMode);
  const setMode = useLayerRailStore((s) => s.setLayerMode);
  const buttons = useRef<Array<HTMLButtonElement | null>>([]);
  const text = (id: string) => intl.formatMessage({ id });

  function onKeyDown(event: KeyboardEvent) {
    const step = { ArrowLeft: -1, ArrowUp: -1, ArrowRight: 1, ArrowDown: 1 }[event.key];
    if (!step) return;
    event.preventDefault();
    const next = MODES[(MODES.indexOf(mode) + step + MODES.length) % MODES.length];
    setMode(next);
    buttons.current[MODES.indexOf(next)]?.focus();
  }

  const group = (
    <div
      role="radiogroup"
      aria-label={text('map.layerMode.label')}
      className="pl-mode-switch"
      onKeyDown={onKeyDown}
    >
      {MODES.map((option, index) => (
        <button
          key={option}
          ref={(element) => {
            buttons.current[index] = element;
          }}
          type="button"
          role="radio"
          aria-checked={mode === option}
          tabIndex={mode === option ? 0 : -1}
          data-mode={option}
          className="pl-mode-option"
          onClick={() => setMode(option)}
        >
          {text(`map.layerMode.${option}`)}
        </button>
      ))}
    </div>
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
      {group}
    </Tooltip>
  );
}
