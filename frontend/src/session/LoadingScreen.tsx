import { useEffect, useState } from 'react';

import { Spinner } from '../ui/Spinner';
import { useKitText } from '../ui/kitTexts';
import { useSessionText } from './sessionTexts';

const HINT_AFTER_MS = 5000;

export function LoadingScreen({ checking }: { checking: boolean }) {
  const kit = useKitText();
  const text = useSessionText();
  const [hint, setHint] = useState(false);
  useEffect(() => {
    if (!checking) return;
    const timer = window.setTimeout(() => setHint(true), HINT_AFTER_MS);
    return () => window.clearTimeout(timer);
  }, [checking]);
  const mac = typeof navigator !== 'undefined' && navigator.userAgent.includes('Mac');
  return (
    <div className="sv-gate-loading" role="status" aria-label={kit('loading')}>
      <Spinner size={40} />
      <div>{kit('loading')}</div>
      {checking && hint && <p className="sv-gate-hint">{text(mac ? 'keyringHintMac' : 'keyringHint')}</p>}
    </div>
  );
}
