// The layer rail: the column of round layer buttons on the chart. Its head holds the
// layer-mode switch and "All layers"; then the weather group, the extensions' sections
// (the ocean group), the fish group and the "Customise" button.
import { SlidersHorizontal } from 'lucide-react';
import { useEffect, useLayoutEffect, useRef, useState } from 'react';
import { useIntl } from 'react-intl';

import { Tooltip } from '../../ui/Tooltip';
import { FishRailEntries } from '../fish/FishRailGroup';
import { FISH_GROUP_TAIL } from './fishGroupTail';
import { LayerModeSwitch } from './LayerModeSwitch';
import { openRailDrawer } from './railDrawers';
import { useRailExtensions } from './railExtensions';
import { useLayerRailStore } from './railStore';
import './rail.css';
import { WeatherRailGroup } from './WeatherRailGroup';

// Publishes the weather part's row count and height for the page's layout rules.
function useWeatherPartSize(part: React.RefObject<HTMLDivElement>, rows: number): void {
  useLayoutEffect(() => {
    const root = document.documentElement.style;
    root.setProperty('--sv-weather-rows', String(rows));
    const element = part.current;
    const measure = () => root.setProperty('--sv-rail-weather-h', `${element?.offsetHeight ?? 0}px`);
    measure();
    const observer = typeof ResizeObserver === 'undefined' || !element ? null : new ResizeObserver(measure);
    if (element) observer?.observe(element);
    return () => observer?.disconnect();
  }, [part, rows]);
  useEffect(
    () => () => {
      const root = document.documentElement.style;
      root.removeProperty('--sv-weather-rows');
      root.removeProperty('--sv-rail-weather-h');
    },
    [],
  );
}

export function LayerRail() {
  const intl = useIntl();
  const extensions = useRailExtensions();
  const weatherRows = useLayerRailStore((s) => s.weather.length);
  const openSettings = useLayerRailStore((s) => s.openSettings);
  const column = useRef<HTMLDivElement>(null);
  const weather = useRef<HTMLDivElement>(null);
  const [overflowing, setOverflowing] = useState(false);
  useWeatherPartSize(weather, weatherRows);

  // Whether the column scrolls, and where its right edge lies: the chart's lower-left
  // legends start beside the rail instead of under its entries.
  useLayoutEffect(() => {
    const element = column.current;
    if (!element) return;
    const check = () => {
      setOverflowing(element.scrollHeight > element.clientHeight + 1);
      document.documentElement.style.setProperty(
        '--sv-rail-right',
        `${element.offsetLeft + element.offsetWidth}px`,
      );
    };
    check();
    const observer = typeof ResizeObserver === 'undefined' ? null : new ResizeObserver(check);
    observer?.observe(element);
    return () => observer?.disconnect();
  });
  useEffect(() => () => void document.documentElement.style.removeProperty('--sv-rail-right'), []);

  const customise = intl.formatMessage({ id: 'map.layerRail.customise' });
  return (
    <nav
      className="pl-rail-column"
      ref={column}
      aria-label={intl.formatMessage({ id: 'map.layerRail.title' })}
    >
      <div className={overflowing ? 'pl-rail-mode-bar is-overflowing' : 'pl-rail-mode-bar'}>
        <LayerModeSwitch />
        <Tooltip content={intl.formatMessage({ id: 'map.layerRail.allLayersTip' })} side="left">
          <button
            type="button"
            className="pl-rail-all-layers"
            onClick={() => openRailDrawer({ kind: 'weather-layers' })}
          >
            {intl.formatMessage({ id: 'map.layerRail.allLayers' })}
          </button>
        </Tooltip>
      </div>
      <div ref={weather}>
        <WeatherRailGroup />
      </div>
      {extensions.map(({ id, RailSection }) => RailSection && <RailSection key={id} />)}
      <div className="pl-rail-fish">
        <FishRailEntries />
        {FISH_GROUP_TAIL.map((Tail, index) => (
          <Tail key={index} />
        ))}
        <div className="pl-rail-customise-bar">
          <button
            type="button"
            className="pl-rail-customise"
            title={customise}
            aria-label={customise}
            onClick={openSettings}
          >
            <SlidersHorizontal size={14} aria-hidden />
            <span>{intl.formatMessage({ id: 'map.layerRail.edit' })}</span>
          </button>
        </div>
      </div>
    </nav>
  );
}
