import { LocaleProvider } from '../i18n/LocaleProvider';
import { ConfirmDialogHost } from '../ui/confirmDialog';
import { Toaster } from '../ui/Toaster';
import { TooltipProvider } from '../ui/Tooltip';
import { WorkspaceShell } from '../workspace/WorkspaceShell';
import { ErrorBoundary } from './ErrorBoundary';
import { InitialStateProvider } from './InitialState';
import { TermsPage } from './TermsPage';
import { usePathname } from './usePathname';

// The page's routes: the terms at "/terms", the workspace everywhere else. Who may see
// the workspace is the session gate's to decide; it wraps this content.
function Routes() {
  const pathname = usePathname();
  if (pathname === '/terms') return <TermsPage />;
  return <WorkspaceShell />;
}

export function Root() {
  return (
    <TooltipProvider>
      <LocaleProvider>
        <InitialStateProvider>
          <ErrorBoundary>
            <Routes />
          </ErrorBoundary>
        </InitialStateProvider>
        <Toaster />
        <ConfirmDialogHost />
      </LocaleProvider>
    </TooltipProvider>
  );
}
