import { LocaleProvider } from '../i18n/LocaleProvider';
import { ConfirmDialogHost } from '../ui/confirmDialog';
import { Toaster } from '../ui/Toaster';
import { TooltipProvider } from '../ui/Tooltip';
import { UpdateNotice } from '../update/UpdateNotice';
import { ErrorBoundary } from './ErrorBoundary';
import { InitialStateProvider } from './InitialState';
import { SessionGate } from '../session/SessionGate';

export function Root() {
  return (
    <TooltipProvider>
      <LocaleProvider>
        <InitialStateProvider>
          <ErrorBoundary>
            <SessionGate />
          </ErrorBoundary>
        </InitialStateProvider>
        <UpdateNotice />
        <Toaster />
        <ConfirmDialogHost />
      </LocaleProvider>
    </TooltipProvider>
  );
}
