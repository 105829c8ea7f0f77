import { useEffect, useState } from 'react';

import { isInsideApp } from '../native/bridge';
import { fetchRelease, type AppRelease } from '../native/release';
import { useShellText } from './shellTexts';

export function StatusBar() {
  const text = useShellText();
  const [release, setRelease] = useState<AppRelease | null>(null);
  useEffect(() => {
    if (!isInsideApp()) return;
    let current = true;
    fetchRelease().then(
      (answer) => current && setRelease(answer),
      () => {},
    );
    return () => {
      current = false;
    };
  }, []);
  return (
    <footer className="sv-statusbar" data-sv-no-translate>
      <span className="sv-status-hint" aria-hidden="true">
        {text('statusHint')}
      </span>
      {release && (
        <span className="sv-status-release" data-testid="release">
          {release.name} <span data-testid="release-version">{release.version}</span>
        </span>
      )}
    </footer>
  );
}
