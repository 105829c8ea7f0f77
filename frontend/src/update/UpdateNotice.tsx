// The update notice: a toast offering a newer release, or a dialog that blocks the page
// for a forced one, with the download's progress from the native channel.
import * as RadixDialog from '@radix-ui/react-dialog';
import { ArrowDownToLine, TriangleAlert, X } from 'lucide-react';

import { Alert } from '../ui/Alert';
import { Button } from '../ui/Button';
import { cn } from '../ui/cn';
import { Progress } from '../ui/Progress';
import { formatBytes, isBusy, noticeView, percentOf, type UpdateInfo, type UpdatePhase } from './updateModel';
import { useUpdateNotice } from './useUpdateNotice';
import { useUpdateText } from './updateTexts';

export function ProgressLine({ phase }: { phase: UpdatePhase }) {
  const text = useUpdateText();
  if (phase.kind === 'error') {
    return (
      <Alert type="error" title={text('failed')} className="tw-mt-3">
        {phase.message && <div data-update-error>{phase.message}</div>}
        {phase.refused && (
          <div data-update-refused className="tw-mt-1.5">
            {text('refused')}
          </div>
        )}
      </Alert>
    );
  }
  if (phase.kind === 'idle') return null;
  const percent =
    phase.kind === 'downloading' && phase.total !== null ? percentOf(phase.received, phase.total) : null;
  const caption =
    phase.kind === 'installing'
      ? text('installing')
      : percent !== null
        ? text('downloading')
        : text('downloadingBytes', { received: formatBytes(phase.received) });
  return (
    <div className="tw-mt-3" data-update-progress={phase.kind}>
      <div className="tw-mb-1 tw-flex tw-justify-between tw-text-xs tw-text-sea-300">
        <span>{caption}</span>
        {percent !== null && <span data-update-percent>{percent}%</span>}
      </div>
      <Progress aria-label={caption} value={percent} />
    </div>
  );
}

function Notes({ notes }: { notes: string }) {
  const text = useUpdateText();
  return (
    <div className="tw-mt-3 tw-rounded-md tw-bg-sea-900 tw-p-3 tw-text-sm" data-update-notes>
      <div className="tw-mb-1 tw-font-medium">{text('notesTitle')}</div>
      <div className="tw-max-h-48 tw-overflow-auto tw-whitespace-pre-wrap tw-text-sea-300">{notes}</div>
    </div>
  );
}

interface ViewProps {
  update: UpdateInfo;
  phase: UpdatePhase;
  onInstall: () => void;
}

function ForcedUpdateDialog({ update, phase, onInstall, onQuit }: ViewProps & { onQuit: () => void }) {
  const text = useUpdateText();
  const busy = isBusy(phase);
  return (
    <RadixDialog.Root open>
      <RadixDialog.Portal>
        <RadixDialog.Overlay className="tw-fixed tw-inset-0 tw-z-[2000] tw-bg-black/80" />
        <RadixDialog.Content
          data-update-dialog
          aria-describedby={undefined}
          style={{ width: 480, maxWidth: 'calc(100vw - 32px)' }}
          onEscapeKeyDown={(event) => event.preventDefault()}
          onPointerDownOutside={(event) => event.preventDefault()}
          onInteractOutside={(event) => event.preventDefault()}
          onOpenAutoFocus={(event) => {
            event.preventDefault();
            (event.currentTarget as HTMLElement).querySelector<HTMLElement>('[data-update-now]')?.focus();
          }}
          className={cn(
            'tw-fixed tw-left-1/2 tw-top-1/2 tw-z-[2001] tw--translate-x-1/2 tw--translate-y-1/2',
            'tw-rounded-lg tw-bg-sea-850 tw-p-5 tw-text-sea-100 tw-shadow-2xl tw-ring-1 tw-ring-sea-700',
          )}
        >
          <RadixDialog.Title className="tw-flex tw-items-center tw-gap-2 tw-text-base tw-font-semibold">
            <TriangleAlert size={20} className="tw-text-amber-400" aria-hidden />
            {text('forceTitle')}
          </RadixDialog.Title>
          <p className="tw-mt-3 tw-text-sm tw-text-sea-300">
            {text('forceBody', { version: update.version, current: update.currentVersion })}
          </p>
          {update.notes && <Notes notes={update.notes} />}
          <ProgressLine phase={phase} />
          <div className="tw-mt-5 tw-flex tw-justify-end tw-gap-2">
            <Button onClick={onQuit} disabled={busy} data-update-quit>
              {text('quit')}
            </Button>
            <Button variant="primary" loading={busy} onClick={onInstall} data-update-now>
              {phase.kind === 'error' ? text('retry') : text('updateNow')}
            </Button>
          </div>
        </RadixDialog.Content>
      </RadixDialog.Portal>
    </RadixDialog.Root>
  );
}

function UpdateToast({
  update,
  phase,
  onInstall,
  onLater,
  notesOpen,
  setNotesOpen,
}: ViewProps & { onLater: () => void; notesOpen: boolean; setNotesOpen: (open: boolean) => void }) {
  const text = useUpdateText();
  const busy = isBusy(phase);
  return (
    <div
      role="status"
      aria-live="polite"
      data-update-toast
      className={cn(
        'tw-fixed tw-bottom-12 tw-right-4 tw-z-[1200] tw-w-[380px] tw-max-w-[calc(100vw-32px)]',
        'tw-rounded-lg tw-bg-sea-850 tw-p-4 tw-text-sea-100 tw-shadow-2xl tw-ring-1 tw-ring-sea-600',
      )}
    >
      <div className="tw-flex tw-items-start tw-gap-3">
        <span className="tw-mt-0.5 tw-rounded-full tw-bg-accent/20 tw-p-1.5 tw-text-accent">
          <ArrowDownToLine size={16} aria-hidden />
        </span>
        <div className="tw-min-w-0 tw-flex-1">
          <div className="tw-text-sm tw-font-semibold">{text('newVersion', { version: update.version })}</div>
          <div className="tw-text-xs tw-text-sea-300">
            {text('currentVersion', { current: update.currentVersion })}
          </div>
        </div>
        <button
          type="button"
          aria-label={text('close')}
          disabled={busy}
          onClick={onLater}
          className="tw-rounded tw-p-1 tw-text-sea-300 hover:tw-bg-sea-700 disabled:tw-opacity-40"
        >
          <X size={16} aria-hidden />
        </button>
      </div>
      {notesOpen && update.notes && <Notes notes={update.notes} />}
      <ProgressLine phase={phase} />
      <div className="tw-mt-4 tw-flex tw-items-center tw-gap-2">
        {update.notes && (
          <Button variant="link" size="sm" onClick={() => setNotesOpen(!notesOpen)} aria-expanded={notesOpen}>
            {notesOpen ? text('hideNotes') : text('showNotes')}
          </Button>
        )}
        <span className="tw-flex-1" />
        <Button size="sm" onClick={onLater} disabled={busy}>
          {text('later')}
        </Button>
        <Button variant="primary" size="sm" loading={busy} onClick={onInstall} data-update-now>
          {phase.kind === 'error' ? text('retry') : text('updateNow')}
        </Button>
      </div>
    </div>
  );
}

// Mounted beside the page's main tree: it runs whether or not anybody is signed in.
export function UpdateNotice() {
  const { update, phase, snoozedVersion, refused, notesOpen, setNotesOpen, install, later, quit } =
    useUpdateNotice();
  const view = noticeView(update, phase, snoozedVersion, refused);
  if (!update || view === 'none') return null;
  if (view === 'dialog') {
    return <ForcedUpdateDialog update={update} phase={phase} onInstall={install} onQuit={quit} />;
  }
  return (
    <UpdateToast
      update={update}
      phase={phase}
      onInstall={install}
      onLater={later}
      notesOpen={notesOpen}
      setNotesOpen={setNotesOpen}
    />
  );
}
