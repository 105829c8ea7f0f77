// Multi-step map operations (setups, presets, suggestions) run one after another, so
// that two never interleave their steps on the map.
type Listener = (running: boolean) => void;

let tail: Promise<unknown> = Promise.resolve();
let pending = 0;
const listeners = new Set<Listener>();

function changePending(delta: number): void {
  pending += delta;
  for (const listener of [...listeners]) listener(pending > 0);
}

export function runMapOperation<T>(task: () => Promise<T>): Promise<T> {
  changePending(1);
  const run = tail.then(task);
  const settled = run.then(
    () => changePending(-1),
    () => changePending(-1),
  );
  tail = settled;
  return run;
}

export function applyRunning(): boolean {
  return pending > 0;
}

export function subscribeApplyRunning(listener: Listener): () => void {
  listeners.add(listener);
  return () => void listeners.delete(listener);
}
