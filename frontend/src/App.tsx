import { useEffect, useState } from 'react';

import { isInsideApp } from './native/bridge';
import { fetchRelease, type AppRelease } from './native/release';

function failureText(failure: unknown): string {
  return typeof failure === 'string' ? failure : JSON.stringify(failure);
}

export function App() {
  const [release, setRelease] = useState<AppRelease | null>(null);
  const [failure, setFailure] = useState<string | null>(null);

  useEffect(() => {
    let current = true;
    fetchRelease().then(
      (answer) => current && setRelease(answer),
      (error: unknown) => current && setFailure(failureText(error)),
    );
    return () => {
      current = false;
    };
  }, []);

  return (
    <main className="release">
      <h1>{release?.name ?? 'Solvane Pelora'}</h1>
      {!isInsideApp() && <p role="status">Trang này đang chạy ngoài ứng dụng.</p>}
      {failure && (
        <p role="alert" data-testid="release-error">
          {failure}
        </p>
      )}
      {release && (
        <dl data-testid="release">
          <dt>Phiên bản</dt>
          <dd data-testid="release-version">{release.version}</dd>
          <dt>Mã ứng dụng</dt>
          <dd data-testid="release-identifier">{release.identifier}</dd>
          <dt>Kênh cập nhật</dt>
          <dd data-testid="release-channel">{release.channel}</dd>
        </dl>
      )}
    </main>
  );
}
