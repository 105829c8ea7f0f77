import { AppBar } from '../workspace/AppBar';
import { EmptyZone } from '../workspace/EmptyZone';
import { PageLinks } from './PageLinks';
import { useShellText } from '../workspace/shellTexts';

// The terms of use at "/terms"; their text comes with the sign-in screens.
export function TermsPage() {
  const text = useShellText();
  return (
    <div className="sv-shell">
      <AppBar navigation={<PageLinks />} workspace={false} />
      <div className="sv-page">
        <EmptyZone title={text('termsZone')} note={text('emptyPanel')} />
      </div>
    </div>
  );
}
