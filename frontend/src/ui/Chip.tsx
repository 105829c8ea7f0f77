import { X } from 'lucide-react';
import type { ReactNode } from 'react';

import { cn } from './cn';

// A small removable label: a chosen tag, a filter.
export function Chip({
  children,
  onRemove,
  removeLabel,
  className,
}: {
  children: ReactNode;
  onRemove?: () => void;
  // Names the remove button, e.g. "Remove mackerel".
  removeLabel?: string;
  className?: string;
}) {
  return (
    <span
      className={cn(
        'tw-inline-flex tw-max-w-full tw-items-center tw-gap-1 tw-rounded-full tw-bg-sea-700 tw-py-0.5 tw-pl-2.5 tw-text-xs tw-text-sea-100',
        onRemove ? 'tw-pr-1' : 'tw-pr-2.5',
        className,
      )}
    >
      <span className="tw-truncate">{children}</span>
      {onRemove && (
        <button
          type="button"
          aria-label={removeLabel}
          onClick={onRemove}
          className="tw-inline-flex tw-rounded-full tw-p-0.5 tw-text-sea-300 hover:tw-bg-sea-600 hover:tw-text-sea-100"
        >
          <X size={12} aria-hidden />
        </button>
      )}
    </span>
  );
}
