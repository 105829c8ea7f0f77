// The settings place of a fish entry: while on, a button that opens the species' habitat
// popover (opacity of its zones); while off, a hidden, disabled button that says why.
import { useRef, useState } from 'react';

import { RailSettingsButton } from '../rail/RailSettingsButton';
import { useOutsideClose } from '../rail/useOutsideClose';
import { useFishText } from './useFishText';
import { habitatOpacity, setHabitatOpacity } from './zoneLayers';

const OPACITY_STEP = 0.05;

export function FishSettingsButton({
  speciesId,
  name,
  on,
}: {
  speciesId: string;
  name: string;
  on: boolean;
}) {
  const text = useFishText();
  const [open, setOpen] = useState(false);
  const [opacity, setOpacity] = useState(() => habitatOpacity(speciesId));
  const place = useRef<HTMLSpanElement>(null);

  useOutsideClose(open, () => setOpen(false), [place]);

  if (!on) {
    return (
      <button
        type="button"
        className="pl-rail-settings-button"
        hidden
        disabled
        title={text('settingsInactive')}
      />
    );
  }
  const label = `${name}: ${text('settings')}`;
  const commit = () => setHabitatOpacity(speciesId, opacity);
  return (
    <span ref={place} className="pl-fish-settings">
      <RailSettingsButton label={label} open={open} onToggle={() => setOpen(!open)} />
      {open && (
        <div className="pl-fish-popover" role="dialog" aria-label={label}>
          <h4>
            {name} · {text('title')}
          </h4>
          <p>{text('disclaimer')}</p>
          <label>
            <span>
              {text('opacity')} <output>{Math.round(opacity * 100)}%</output>
            </span>
            <input
              type="range"
              min={0}
              max={1}
              step={OPACITY_STEP}
              value={opacity}
              onChange={(event) => setOpacity(Number(event.target.value))}
              onPointerUp={commit}
              onKeyUp={commit}
            />
          </label>
        </div>
      )}
    </span>
  );
}
