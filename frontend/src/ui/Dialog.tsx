import * as RadixDialog from '@radix-ui/react-dialog';
import { X } from 'lucide-react';
import type { ReactNode } from 'react';

import { cn } from './cn';
import { keepDialogForInside } from './escape';
import { useKitText } from './kitTexts';

export interface DialogProps {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  title: ReactNode;
  // A line under the title.
  intro?: ReactNode;
  children?: ReactNode;
  footer?: ReactNode;
  width?: number;
  closable?: boolean;
  className?: string;
}

// A modal dialog with header, body and footer.
export function Dialog({
  open,
  onOpenChange,
  title,
  intro,
  children,
  footer,
  width = 480,
  closable = true,
  className,
}: DialogProps) {
  return (
    <RadixDialog.Root open={open} onOpenChange={(next) => (closable || next) && onOpenChange(next)}>
      <RadixDialog.Portal>
        <RadixDialog.Overlay className="tw-fixed tw-inset-0 tw-z-[1000] tw-bg-black/50" />
        <RadixDialog.Content
          style={{ width, maxWidth: 'calc(100vw - 32px)' }}
          aria-describedby={undefined}
          onEscapeKeyDown={keepDialogForInside}
          className={cn(
            'tw-fixed tw-left-1/2 tw-top-1/2 tw-z-[1001] tw--translate-x-1/2 tw--translate-y-1/2',
            'tw-flex tw-max-h-[calc(100vh-48px)] tw-flex-col tw-rounded-lg tw-bg-sea-850 tw-text-sea-100',
            'tw-shadow-2xl tw-ring-1 tw-ring-sea-700',
            className,
          )}
        >
          <header className="tw-flex tw-items-start tw-gap-3 tw-border-b tw-border-sea-700 tw-px-5 tw-py-4">
            <div className="tw-min-w-0 tw-flex-1">
              <RadixDialog.Title className="tw-text-base tw-font-semibold">{title}</RadixDialog.Title>
              {intro && (
                <RadixDialog.Description className="tw-mt-1 tw-text-sm tw-text-sea-300">
                  {intro}
                </RadixDialog.Description>
              )}
            </div>
            {closable && <DialogCloseButton />}
          </header>
          {children !== undefined && (
            <div className="tw-min-h-0 tw-overflow-auto tw-px-5 tw-py-4">{children}</div>
          )}
          {footer && (
            <footer className="tw-flex tw-justify-end tw-gap-2 tw-border-t tw-border-sea-700 tw-px-5 tw-py-3">
              {footer}
            </footer>
          )}
        </RadixDialog.Content>
      </RadixDialog.Portal>
    </RadixDialog.Root>
  );
}

// The header's close button of any dialog built on the Radix dialog.
export function DialogCloseButton({ label }: { label?: string }) {
  const text = useKitText();
  return (
    <RadixDialog.Close
      aria-label={label ?? text('close')}
      className="tw-rounded tw-p-1 tw-text-sea-300 hover:tw-bg-sea-700 hover:tw-text-sea-100"
    >
      <X size={18} aria-hidden />
    </RadixDialog.Close>
  );
}
