// A labelled field of the assistant's forms; its error text describes the field once shown.
import type { ReactNode } from 'react';

export function FormField({
  id,
  label,
  error,
  children,
}: {
  id: string;
  label: ReactNode;
  error?: string | null;
  children: (described: { 'aria-describedby'?: string; 'aria-invalid'?: true }) => ReactNode;
}) {
  const errorId = `${id}-error`;
  return (
    <div className="sv-field">
      <div className="sv-field-label">
        <label htmlFor={id}>{label}</label>
      </div>
      {children(error ? { 'aria-describedby': errorId, 'aria-invalid': true } : {})}
      {error && (
        <span className="sv-field-error" id={errorId}>
          {error}
        </span>
      )}
    </div>
  );
}
