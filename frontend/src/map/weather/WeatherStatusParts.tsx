// How the weather engine's status shows in the rail: a line in the weather group's head,
// a card at the top of the weather layers drawer, and unavailable weather entries
// marked as such.
import type { ReactNode } from 'react';

import { Spinner } from '../../ui/Spinner';
import type { LayerGateProps, RailGroup } from '../rail/railExtensions';
import { useWeatherStatus } from './weatherStatus';
import { retryWeather } from './WeatherLayers';
import { useWeatherText } from './useWeatherText';

export function WeatherGroupStatus({ group }: { group: RailGroup }) {
  const text = useWeatherText();
  const status = useWeatherStatus((s) => s.status);
  if (group !== 'weather') return null;
  if (status === 'loading') {
    return (
      <span className="svb-weather-status" role="status">
        <Spinner size={12} />
        {text('weatherEngineLoading')}
      </span>
    );
  }
  if (status !== 'unavailable') return null;
  return (
    <span className="svb-weather-status is-down" role="status">
      {text('weatherEngineDown')} ·{' '}
      <button type="button" className="svb-link" onClick={retryWeather}>
        {text('retry')}
      </button>
    </span>
  );
}

export function WeatherDrawerGate({ group, children }: { group: RailGroup; children: ReactNode }) {
  const text = useWeatherText();
  const status = useWeatherStatus((s) => s.status);
  if (group !== 'weather' || (status !== 'loading' && status !== 'unavailable')) return <>{children}</>;
  const down = status === 'unavailable';
  return (
    <div className="svb-weather-card" data-status={status} role="status">
      <p className="svb-weather-card-title">
        {down ? null : <Spinner size={14} />}
        {text(down ? 'weatherEngineDown' : 'weatherEngineLoading')}
      </p>
      <p>{text('weatherEngineDownBody')}</p>
      {down && (
        <button type="button" className="svb-retry" onClick={retryWeather}>
          {text('retry')}
        </button>
      )}
    </div>
  );
}

export function WeatherEntryGate({ group, unavailable, children }: LayerGateProps) {
  const text = useWeatherText();
  if (group !== 'weather' || !unavailable) return <>{children}</>;
  return (
    <div className="svb-unavailable" title={text('weatherEngineDown')}>
      {children}
    </div>
  );
}
