import { useId, type ReactNode } from 'react';

import { cn } from './cn';

// What a field hands its control: the id its label points at and, once an error
// shows, the error as the control's description.
export interface FieldControl {
  id: string;
  'aria-describedby'?: string;
  'aria-invalid'?: true;
}

export interface FieldProps {
  label: ReactNode;
  error?: ReactNode;
  hint?: ReactNode;
  // Beside the label, at the end of its line (a link, a counter).
  extra?: ReactNode;
  id?: string;
  className?: string;
  children: (control: FieldControl) => ReactNode;
}

// A labelled control with a hint line that an error replaces.
export function Field({ label, error, hint, extra, id, className, children }: FieldProps) {
  const ownId = useId();
  const controlId = id ?? ownId;
  const noteId = `${controlId}-note`;
  const note = error || hint;
  const control: FieldControl = { id: controlId };
  if (note) control['aria-describedby'] = noteId;
  if (error) control['aria-invalid'] = true;
  return (
    <div className={cn('tw-flex tw-min-w-0 tw-flex-1 tw-flex-col tw-gap-1.5', className)}>
      <div className="tw-flex tw-justify-between tw-gap-2 tw-text-[13px] tw-font-medium">
        <label htmlFor={controlId}>{label}</label>
        {extra}
      </div>
      {children(control)}
      {note && (
        <span
          id={noteId}
          className={cn('tw-text-xs', error ? 'tw-text-[#ff8a80]' : 'tw-text-[#7f9db8]')}
          data-field-error={error ? '' : undefined}
        >
          {note}
        </span>
      )}
    </div>
  );
}
