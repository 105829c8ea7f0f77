// The legend of the closure colours while the overlay is on. While the areas drawn are
// another day's list, or none could be had, it says so under its title, where it shows
// also while folded and after the warning notice has been closed.
import { useLanguage } from '../../i18n/LocaleProvider';
import { LOCALE_TAG_OF } from '../../i18n/locale';
import { dayName, noonOfDay } from '../mapDay';
import { STATUS_COLOURS } from './closureModel';
import { closureTextOf, type ClosureTextKey } from './closureTexts';
import { drawnClosures, useClosuresStore } from './closuresStore';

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
  const drawnDay = useClosuresStore((s) => drawnClosures(s)?.day ?? null);
  const asked = useClosuresStore((s) => s.asked);
  const failed = useClosuresStore((s) => s.failed);
  const language = useLanguage();
  const text = closureTextOf(language);
  if (!on) return null;
  const none = !drawnDay && failed;
  const mark = none
    ? text('legend.noAreas')
    : drawnDay && drawnDay !== asked
      ? text('legend.dayShown', { day: dayName(noonOfDay(drawnDay), LOCALE_TAG_OF[language]) })
      : null;
  return (
    <details className="pl-closures-legend" open={window.innerWidth > NARROW_WINDOW_PX}>
      <summary>
        {text('legend.title')}
        {mark && (
          <span className="pl-closures-legend-day" role="status">
            {mark}
          </span>
        )}
      </summary>
      {!none && (
        <>
          <ul>
            {SWATCHES.map(([key, colour, look]) => (
              <li key={key}>
                <span
                  className={`pl-closures-swatch is-${look}`}
                  style={{ ['--swatch' as string]: colour }}
                />
                {text(key)}
              </li>
            ))}
          </ul>
          <p>{text('legend.coverage')}</p>
        </>
      )}
    </details>
  );
}
