// A rendering failure inside the ocean panel leaves the rest of the page working and
// offers to draw it again or to start from an empty setup.
import { Component, type ReactNode } from 'react';

import type { OceanTexts } from '../texts';
import { resetOceanSetup } from './resetSetup';

interface Props {
  s: OceanTexts;
  children: ReactNode;
}

interface State {
  error: Error | null;
}

export class OceanCrashBoundary extends Component<Props, State> {
  state: State = { error: null };

  static getDerivedStateFromError(error: Error): State {
    return { error };
  }

  componentDidCatch(error: Error): void {
    console.error('[ocean] UI error', error);
  }

  render() {
    const { error } = this.state;
    const { s, children } = this.props;
    if (!error) return children;
    return (
      <div className="sv-ocean-pill is-error" role="alert" title={error.message}>
        <span>{s.crashed}</span>
        <button type="button" onClick={() => this.setState({ error: null })}>
          {s.reload}
        </button>
        <button
          type="button"
          onClick={() => {
            resetOceanSetup();
            this.setState({ error: null });
          }}
        >
          {s.resetWorkspace}
        </button>
      </div>
    );
  }
}
