// Pieces the account menu and both sections of the account centre share.
import { RotateCw } from 'lucide-react';

import { isOfflineError, type AccountApiError } from '../http/accountApi';
import { Alert } from '../ui/Alert';
import { Button } from '../ui/Button';
import { cn } from '../ui/cn';
import { useAccountText } from './accountTexts';
import { initialsOf } from './profile';

export function Avatar({ name, size = 28 }: { name: string; size?: number }) {
  return (
    <span
      aria-hidden
      style={{ width: size, height: size, fontSize: Math.round(size * 0.4) }}
      className={cn(
        'tw-inline-flex tw-flex-none tw-items-center tw-justify-center tw-rounded-full',
        'tw-bg-accent/25 tw-font-semibold tw-text-accent tw-ring-1 tw-ring-accent/40',
      )}
    >
      {initialsOf(name)}
    </span>
  );
}

// The words for a failed load: the offline text, else the failure's own, else a plain one.
export function loadFailureText(error: unknown, fallback: string, offline: string): string {
  const failure = error as Partial<AccountApiError> | null;
  if (failure && typeof failure.status === 'number' && isOfflineError(failure as AccountApiError))
    return offline;
  return typeof failure?.message === 'string' && failure.message ? failure.message : fallback;
}

export function ErrorPanel({ error, onRetry }: { error: unknown; onRetry: () => void }) {
  const text = useAccountText();
  return (
    <div
      role="alert"
      data-account-error
      className="tw-flex tw-flex-col tw-items-center tw-gap-3 tw-rounded-lg tw-bg-sea-900 tw-p-8 tw-text-center"
    >
      <p className="tw-text-sm tw-text-sea-300">
        {loadFailureText(error, text('loadFailed'), text('offline'))}
      </p>
      <Button onClick={onRetry}>
        <RotateCw size={14} aria-hidden />
        {text('retry')}
      </Button>
    </div>
  );
}

// A load that failed while an earlier list is still in sight: the list stays, and this
// says above it that it is the one last loaded.
export function KeptListNote({ error, onRetry }: { error: unknown; onRetry: () => void }) {
  const text = useAccountText();
  return (
    <Alert type="warning" title={loadFailureText(error, text('loadFailed'), text('offline'))}>
      <div data-account-error className="tw-flex tw-flex-wrap tw-items-center tw-gap-2">
        <span className="tw-flex-1">{text('keptList')}</span>
        <Button size="sm" onClick={onRetry}>
          <RotateCw size={14} aria-hidden />
          {text('retry')}
        </Button>
      </div>
    </Alert>
  );
}

export function Placeholder({ className }: { className?: string }) {
  return <div aria-hidden className={cn('tw-animate-pulse tw-rounded-md tw-bg-sea-800', className)} />;
}
