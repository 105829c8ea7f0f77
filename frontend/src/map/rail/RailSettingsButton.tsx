// The gear button an active rail entry shows beside its name; what it opens is the
// entry's own.
import { Settings2 } from 'lucide-react';

export function RailSettingsButton({
  label,
  open,
  onToggle,
}: {
  label: string;
  open: boolean;
  onToggle: () => void;
}) {
  return (
    <button
      type="button"
      className="pl-rail-settings-button"
      aria-label={label}
      title={label}
      aria-expanded={open}
      onClick={onToggle}
    >
      <Settings2 size={14} aria-hidden />
    </button>
  );
}
