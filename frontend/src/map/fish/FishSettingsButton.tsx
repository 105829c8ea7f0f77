// The settings place of a fish entry: while on, a button that opens the species' habitat
// popover (opacity of its zones); while off, a hidden, disabled button that says why.
import { useState } from 'react';

import { Slider } from '../../ui/Slider';
import { RailSettingsPopover } from '../rail/RailSettingsButton';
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
  const [opacity, setOpacity] = useState(() => habitatOpacity(speciesId));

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
  const percent = `${Math.round(opacity * 100)}%`;
  return (
    <RailSettingsPopover label={label} className="pl-fish-popover">
      <h4 className="tw-mb-1 tw-font-semibold">
        {name} · {text('title')}
      </h4>
      <p className="tw-mb-2 tw-text-[#9db8cf]">{text('disclaimer')}</p>
      <div className="tw-flex tw-flex-col tw-gap-1">
        <span aria-hidden>
          {text('opacity')} <output>{percent}</output>
        </span>
        {/* Redrawing the zones is heavy: only the value let go of is drawn. */}
        <Slider
          aria-label={text('opacity')}
          aria-valuetext={percent}
          min={0}
          max={1}
          step={OPACITY_STEP}
          value={opacity}
          onValueChange={setOpacity}
          onValueCommit={(next) => setHabitatOpacity(speciesId, next)}
        />
      </div>
    </RailSettingsPopover>
  );
}
