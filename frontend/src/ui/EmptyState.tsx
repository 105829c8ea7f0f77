import type { ReactNode } from 'react';

import { cn } from './cn';

export interface EmptyStateProps {
  title: ReactNode;
  description?: ReactNode;
  icon?: ReactNode;
  className?: string;
}

export function EmptyState({ title, description, icon, className }: EmptyStateProps) {
  return (
    <div
      className={cn(
        'tw-flex tw-flex-col tw-items-center tw-justify-center tw-gap-2 tw-p-6 tw-text-center tw-text-sea-300',
        className,
      )}
    >
      {icon && <div className="tw-text-sea-400">{icon}</div>}
      <div className="tw-text-sm tw-font-medium tw-text-sea-100">{title}</div>
      {description && <div className="tw-max-w-xs tw-text-xs">{description}</div>}
    </div>
  );
}
