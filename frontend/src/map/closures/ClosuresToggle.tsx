// The closures toggle at the end of the fish group; map setups find it by its class.
import { ShieldAlert } from 'lucide-react';

import { useLanguage } from '../../i18n/LocaleProvider';
import { closureTextOf } from './closureTexts';
import { clickClosuresToggle, useClosuresStore } from './closuresStore';

export function ClosuresToggle({ className }: { className?: string }) {
  const on = useClosuresStore((s) => s.on);
  const label = closureTextOf(useLanguage())('layer');
  return (
    <div className={`pl-fish-rail-closures ${className ?? ''}`}>
      <button
        type="button"
        className="pl-closures-toggle"
        aria-pressed={on}
        title={label}
        onClick={clickClosuresToggle}
      >
        <ShieldAlert size={16} aria-hidden />
        <span className="pl-closures-toggle-label">{label}</span>
        <span className="pl-closures-toggle-state" aria-hidden data-on={on} />
      </button>
    </div>
  );
}
