// The legend of the closure colours while the overlay is on.
import { useLanguage } from '../../i18n/LocaleProvider';
import { STATUS_COLOURS } from './closureModel';
import { closureTextOf, type ClosureTextKey } from './closureTexts';
import { useClosuresStore } from './closuresStore';

const SWATCHES: [ClosureTextKey, string, 'hatch' | 'fill' | 'dot' | 'dash'][] = [
  ['legend.active', STATUS_COLOURS.active, 'hatch'],
  ['legend.upcoming', STATUS_COLOURS.upcoming, 'fill'],
  ['legend.inactive', STATUS_COLOURS.inactive, 'fill'],
  ['legend.protected', STATUS_COLOURS.protected, 'fill'],
  ['legend.center', STATUS_COLOURS.protected, 'dot'],
  ['legend.approximate', '#dbe8f5', 'dash'],
];

const NARROW_WINDOW_PX = 640;

export function ClosuresLegend() {
  const on = useClosuresStore((s) => s.on);
  const text = closureTextOf(useLanguage());
  if (!on) return null;
  return (
    <details className="pl-closures-legend" open={window.innerWidth > NARROW_WINDOW_PX}>
      <summary>{text('legend.title')}</summary>
      <ul>
        {SWATCHES.map(([key, colour, look]) => (
          <li key={key}>
            <span className={`pl-closures-swatch is-${look}`} style={{ ['--swatch' as string]: colour }} />
            {text(key)}
          </li>
        ))}
      </ul>
      <p>{text('legend.coverage')}</p>
    </details>
  );
}
