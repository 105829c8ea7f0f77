import { ArrowLeft } from 'lucide-react';

import { history } from '../navigation/history';
import { useSessionText } from '../session/sessionTexts';
import { TermsView } from '../session/TermsView';
import { AppBar } from '../workspace/AppBar';
import { PageLinks } from './PageLinks';

// The terms of use at "/terms", in every state of the session.
export function TermsPage({ signedIn }: { signedIn: boolean }) {
  const text = useSessionText();
  return (
    <div className="sv-shell">
      <AppBar navigation={<PageLinks />} workspace={false} />
      <div className="sv-page sv-terms-page">
        {!signedIn && (
          <a
            className="sv-link sv-terms-back"
            href="/user/login"
            onClick={(event) => {
              event.preventDefault();
              history.push('/user/login');
            }}
          >
            <ArrowLeft size={14} aria-hidden /> {text('backToSignIn')}
          </a>
        )}
        <div className="sv-terms-card">
          <TermsView />
        </div>
      </div>
    </div>
  );
}
