// The body of the weather point drawer: the weather service's sections at the
// double-clicked point. The engine's data inspector is the toolbar's to switch.
import { PointSections } from './point/PointSections';
import { useWeatherContext } from './weatherContext';

export function WeatherPointBody({ lat, lon }: { lat: number; lon: number }) {
  const controller = useWeatherContext((s) => s.controller);
  if (!controller) return null;
  return <PointSections lat={lat} lon={lon} />;
}
