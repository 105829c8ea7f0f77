import { useId, useState, type InputHTMLAttributes, type ReactNode } from 'react';

import { Button } from '../ui/Button';
import { cn } from '../ui/cn';
import { Dialog } from '../ui/Dialog';
import { useSessionText } from './sessionTexts';
import { TermsView } from './TermsView';

export function Field({
  label,
  error,
  hint,
  extra,
  className,
  ...input
}: InputHTMLAttributes<HTMLInputElement> & {
  label: ReactNode;
  error?: string | null;
  hint?: string;
  extra?: ReactNode;
}) {
  const id = useId();
  return (
    <div className="sv-field">
      <div className="sv-field-label">
        <label htmlFor={id}>{label}</label>
        {extra}
      </div>
      <input
        id={id}
        className={cn('sv-input', className)}
        aria-invalid={error ? true : undefined}
        {...input}
      />
      {error ? (
        <span className="sv-field-error">{error}</span>
      ) : hint ? (
        <span className="sv-field-hint">{hint}</span>
      ) : null}
    </div>
  );
}

// The terms box with the link that opens the terms in a dialog.
export function TermsBox({
  checked,
  onChange,
  error,
}: {
  checked: boolean;
  onChange: (checked: boolean) => void;
  error?: string | null;
}) {
  const text = useSessionText();
  const [open, setOpen] = useState(false);
  return (
    <div className="sv-field">
      <label className="sv-terms-box">
        <input
          type="checkbox"
          checked={checked}
          onChange={(event) => onChange(event.target.checked)}
          data-terms-box
        />
        <span>
          {text('agreePrefix')}{' '}
          <button type="button" className="sv-link" onClick={() => setOpen(true)}>
            {text('terms')}
          </button>
        </span>
      </label>
      {error && <span className="sv-field-error">{error}</span>}
      <Dialog
        open={open}
        onOpenChange={setOpen}
        title={text('terms')}
        width={720}
        footer={
          <>
            <Button onClick={() => setOpen(false)}>{text('close')}</Button>
            <Button
              variant="primary"
              onClick={() => {
                onChange(true);
                setOpen(false);
              }}
            >
              {text('agree')}
            </Button>
          </>
        }
      >
        <div className="sv-terms-scroll">
          <TermsView compact />
        </div>
      </Dialog>
    </div>
  );
}
