// The spot form in a dialog. Each opening builds a fresh form from the title and values
// given at that moment, so nothing typed in an earlier opening survives.
import { useState } from 'react';

import type { Language } from '../../i18n/locale';
import { Alert } from '../../ui/Alert';
import { Button } from '../../ui/Button';
import { Dialog } from '../../ui/Dialog';
import { assistantText } from '../assistantTexts';
import { SPOT_FORM_ID, SpotForm } from './SpotForm';
import type { SpotFormInitial, SpotFormResult } from './spotFormValues';

export interface SpotFormDialogProps {
  open: boolean;
  language: Language;
  title: string;
  initial: SpotFormInitial;
  // A warning above the fields, such as the age of an old fix.
  note?: string | null;
  busy: boolean;
  onCancel: () => void;
  onSubmit: (result: SpotFormResult) => void;
}

export function SpotFormDialog({
  open,
  language,
  title,
  initial,
  note = null,
  busy,
  onCancel,
  onSubmit,
}: SpotFormDialogProps) {
  const [opening, setOpening] = useState({ count: 0, title, initial, note });
  const [wasOpen, setWasOpen] = useState(open);
  // Taken during the render that opens the dialog, so no stale form is drawn first.
  if (open !== wasOpen) {
    setWasOpen(open);
    if (open) setOpening({ count: opening.count + 1, title, initial, note });
  }
  return (
    <Dialog
      open={open}
      onOpenChange={(next) => !next && onCancel()}
      title={opening.title}
      width={420}
      footer={
        <>
          <Button onClick={onCancel}>{assistantText('cancel', language)}</Button>
          <Button
            variant="primary"
            type="submit"
            form={SPOT_FORM_ID}
            loading={busy}
            data-testid="spot-form-save"
          >
            {assistantText('formSave', language)}
          </Button>
        </>
      }
    >
      {open && opening.note && (
        <Alert type="warning" className="sv-as-spot-form-note">
          {opening.note}
        </Alert>
      )}
      {open && (
        <SpotForm key={opening.count} language={language} initial={opening.initial} onSubmit={onSubmit} />
      )}
    </Dialog>
  );
}
