import type { ReactNode } from 'react';

import { cn } from '../ui/cn';

export interface EmptyZoneProps {
  title: string;
  note?: string;
  className?: string;
  children?: ReactNode;
  // For the docked layout's measuring of side sheets.
  sheet?: 'left' | 'right';
  testId?: string;
}

// A zone of the workspace whose view comes with a later part of the page: its title,
// and nothing pretending to be content.
export function EmptyZone({ title, note, className, children, sheet, testId }: EmptyZoneProps) {
  return (
    <section
      className={cn('sv-zone', className)}
      aria-label={title}
      data-svd-sheet={sheet}
      data-testid={testId}
    >
      <h2 className="sv-zone-title">{title}</h2>
      {note && <p className="sv-zone-note">{note}</p>}
      {children}
    </section>
  );
}
