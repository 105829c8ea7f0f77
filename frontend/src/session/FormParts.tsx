import { useState, type InputHTMLAttributes, type ReactNode } from 'react';

import { Button } from '../ui/Button';
import { Checkbox } from '../ui/Checkbox';
import { Dialog } from '../ui/Dialog';
import { Field as KitField } from '../ui/Field';
import { Input } from '../ui/Input';
import { PasswordInput } from '../ui/PasswordInput';
import { useSessionText } from './sessionTexts';
import { TermsView } from './TermsView';

// A labelled text field of the sign-in screens; a password field can show its text.
export function Field({
  label,
  error,
  hint,
  extra,
  type,
  ...input
}: Omit<InputHTMLAttributes<HTMLInputElement>, 'size'> & {
  label: ReactNode;
  error?: string | null;
  hint?: string;
  extra?: ReactNode;
}) {
  return (
    <KitField label={label} error={error} hint={hint} extra={extra}>
      {(control) =>
        type === 'password' ? (
          <PasswordInput {...control} {...input} />
        ) : (
          <Input type={type} {...control} {...input} />
        )
      }
    </KitField>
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
      <Checkbox
        checked={checked}
        onCheckedChange={onChange}
        className="tw-text-sm"
        aria-invalid={error ? true : undefined}
        data-terms-box
      >
        {text('agreePrefix')}{' '}
        <button type="button" className="sv-link" onClick={() => setOpen(true)}>
          {text('terms')}
        </button>
      </Checkbox>
      {error && (
        <span className="tw-text-xs tw-text-[#ff8a80]" data-field-error>
          {error}
        </span>
      )}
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
