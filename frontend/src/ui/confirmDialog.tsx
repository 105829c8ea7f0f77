// A confirmation asked from anywhere in the page: `await confirmDialog({...})` is true
// when confirmed. One host shows it; a newer question answers an open one with false.
import { useSyncExternalStore, type ReactNode } from 'react';

import { Button } from './Button';
import { Dialog } from './Dialog';
import { useKitText } from './kitTexts';

export interface ConfirmOptions {
  title: ReactNode;
  description?: ReactNode;
  confirmText?: string;
  cancelText?: string;
  danger?: boolean;
}

interface Pending extends ConfirmOptions {
  resolve: (confirmed: boolean) => void;
}

let pending: Pending | null = null;
const listeners = new Set<() => void>();

function publish(next: Pending | null): void {
  pending = next;
  for (const listener of [...listeners]) listener();
}

function settle(confirmed: boolean): void {
  const current = pending;
  if (!current) return;
  publish(null);
  current.resolve(confirmed);
}

export function confirmDialog(options: ConfirmOptions): Promise<boolean> {
  settle(false);
  return new Promise((resolve) => publish({ ...options, resolve }));
}

function subscribe(listener: () => void): () => void {
  listeners.add(listener);
  return () => void listeners.delete(listener);
}

export function ConfirmDialogHost() {
  const current = useSyncExternalStore(subscribe, () => pending);
  const text = useKitText();
  return (
    <Dialog
      open={current !== null}
      onOpenChange={(open) => !open && settle(false)}
      title={current?.title}
      intro={current?.description}
      width={420}
      footer={
        <>
          <Button onClick={() => settle(false)}>{current?.cancelText ?? text('cancel')}</Button>
          <Button variant={current?.danger ? 'danger' : 'primary'} onClick={() => settle(true)}>
            {current?.confirmText ?? text('ok')}
          </Button>
        </>
      }
    />
  );
}
