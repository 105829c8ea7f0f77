// The gear button an active rail entry shows beside its name, and the popover it opens
// with the entry's own settings.
import { Settings2 } from 'lucide-react';
import { type ButtonHTMLAttributes, forwardRef, type ReactNode } from 'react';

import { Popover } from '../../ui/Popover';

export interface RailSettingsButtonProps extends ButtonHTMLAttributes<HTMLButtonElement> {
  label: string;
}

// Takes a ref and the trigger's props, so the popover hands it the press and the
// expanded state.
export const RailSettingsButton = forwardRef<HTMLButtonElement, RailSettingsButtonProps>(
  function RailSettingsButton({ label, ...trigger }, ref) {
    return (
      <button
        ref={ref}
        type="button"
        className="pl-rail-settings-button"
        aria-label={label}
        title={label}
        {...trigger}
      >
        <Settings2 size={14} aria-hidden />
      </button>
    );
  },
);

// Drawn on the page's top level, below the button: the rail column clips what overflows it.
export function RailSettingsPopover({
  label,
  className,
  children,
}: {
  label: string;
  // The popover's own class, which tests and the style sheet find it by.
  className: string;
  children: ReactNode;
}) {
  return (
    <Popover
      trigger={<RailSettingsButton label={label} />}
      label={label}
      align="start"
      className={`${className} tw-w-[260px] tw-px-3 tw-py-2.5 tw-text-xs`}
    >
      {children}
    </Popover>
  );
}
