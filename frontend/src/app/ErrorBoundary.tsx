import { Component, type ErrorInfo, type ReactNode } from 'react';

interface State {
  error: unknown;
}

function errorText(error: unknown): string {
  if (error instanceof Error) return error.stack || error.message || String(error);
  return String(error);
}

// A render failure anywhere below replaces the page with its text; nothing recovers it
// but a reload.
export class ErrorBoundary extends Component<{ children: ReactNode }, State> {
  state: State = { error: undefined };

  static getDerivedStateFromError(error: unknown): State {
    return { error: error ?? 'Error' };
  }

  componentDidCatch(error: unknown, info: ErrorInfo): void {
    console.error('[page] render failed', error, info.componentStack);
  }

  render() {
    if (this.state.error === undefined) return this.props.children;
    return (
      <pre style={{ padding: 24, color: '#8a1f11', whiteSpace: 'pre-wrap' }}>
        {errorText(this.state.error)}
      </pre>
    );
  }
}
