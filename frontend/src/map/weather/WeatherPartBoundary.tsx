// Catches a failing weather part: logs it, shows the part's fallback, and starts over
// when a new weather controller arrives.
import { Component, type ReactNode } from 'react';

import { useWeatherContext } from './weatherContext';

interface Props {
  name: string;
  fallback?: ReactNode;
  children: ReactNode;
}

class Boundary extends Component<Props & { generation: number }, { failed: boolean; generation: number }> {
  state = { failed: false, generation: this.props.generation };

  static getDerivedStateFromError() {
    return { failed: true };
  }

  static getDerivedStateFromProps(
    props: { generation: number },
    state: { failed: boolean; generation: number },
  ) {
    return props.generation !== state.generation ? { failed: false, generation: props.generation } : null;
  }

  componentDidCatch(error: unknown) {
    console.error(`[map] ${this.props.name}`, error);
  }

  render() {
    return this.state.failed ? (this.props.fallback ?? null) : this.props.children;
  }
}

export function WeatherPartBoundary(props: Props) {
  const generation = useWeatherContext((s) => s.generation);
  return <Boundary {...props} generation={generation} />;
}
