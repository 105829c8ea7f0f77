import { useEffect, useState } from 'react';

import { clockFace } from './clock';
import { useShellText } from './shellTexts';

const REFRESH_MS = 20000;

export function Clock() {
  const [now, setNow] = useState(() => new Date());
  const text = useShellText();
  useEffect(() => {
    const timer = window.setInterval(() => setNow(new Date()), REFRESH_MS);
    return () => window.clearInterval(timer);
  }, []);
  const face = clockFace(now);
  return (
    <time
      className="sv-clock"
      dateTime={now.toISOString()}
      aria-label={`${text('clockLabel')}: ${now.toString()}`}
    >
      <span className="sv-clock-time">{face.time}</span>
      <span className="sv-clock-date">{face.date}</span>
      <span className="sv-clock-offset">{face.offset}</span>
    </time>
  );
}
