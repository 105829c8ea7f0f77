import { CircleAlert } from 'lucide-react';
import { useId, useRef, useState, type KeyboardEvent, type ReactElement, type ReactNode } from 'react';

import { Button } from './Button';
import { cn } from './cn';
import { useKitText } from './kitTexts';
import { Popover } from './Popover';

export interface ConfirmPopoverProps {
  // One element (a button): pressing it asks, beside it.
  children: ReactElement;
  title: ReactNode;
  description?: ReactNode;
  confirmText?: string;
  cancelText?: string;
  // The action ends or removes something: the confirm button is red and the focus
  // starts on Cancel, so an Enter pressed too soon keeps things as they were.
  danger?: boolean;
  onConfirm: () => void;
  side?: 'top' | 'right' | 'bottom' | 'left';
  align?: 'start' | 'center' | 'end';
}

function keepKey(event: KeyboardEvent) {
  if (event.key !== 'Tab') event.stopPropagation();
}

// A question asked in place of a modal dialog. Escape, Cancel or a press outside closes
// it without acting, and only it: a dialog or sheet around it stays. The focus goes back
// to the button that asked.
export function ConfirmPopover({
  children,
  title,
  description,
  confirmText,
  cancelText,
  danger = false,
  onConfirm,
  side = 'bottom',
  align = 'end',
}: ConfirmPopoverProps) {
  const text = useKitText();
  const [open, setOpen] = useState(false);
  const titleId = useId();
  const descriptionId = useId();
  const cancel = useRef<HTMLButtonElement>(null);
  const confirm = useRef<HTMLButtonElement>(null);
  return (
    <Popover
      open={open}
      onOpenChange={setOpen}
      side={side}
      align={align}
      role="alertdialog"
      labelledBy={titleId}
      describedBy={description ? descriptionId : undefined}
      initialFocus={danger ? cancel : confirm}
      className="tw-w-max tw-max-w-[300px]"
      trigger={children}
    >
      {/* Presses and keys stay in the card: the row or form it was opened from acts on neither.
          Tab alone goes on to the card's edge, which keeps the focus going round inside. */}
      <div onClick={(event) => event.stopPropagation()} onKeyDown={keepKey}>
        <div className="tw-flex tw-gap-2">
          <CircleAlert
            size={16}
            aria-hidden
            className={cn('tw-mt-0.5 tw-shrink-0', danger ? 'tw-text-red-300' : 'tw-text-amber-300')}
          />
          <div className="tw-min-w-0">
            <p id={titleId} className="tw-font-medium tw-leading-snug">
              {title}
            </p>
            {description && (
              <p id={descriptionId} className="tw-mt-1 tw-text-[13px] tw-leading-snug tw-text-sea-300">
                {description}
              </p>
            )}
          </div>
        </div>
        <div className="tw-mt-3 tw-flex tw-justify-end tw-gap-2">
          <Button ref={cancel} size="xs" onClick={() => setOpen(false)}>
            {cancelText ?? text('cancel')}
          </Button>
          <Button
            ref={confirm}
            size="xs"
            variant={danger ? 'danger' : 'primary'}
            onClick={() => {
              setOpen(false);
              onConfirm();
            }}
          >
            {confirmText ?? text('ok')}
          </Button>
        </div>
      </div>
    </Popover>
  );
}
