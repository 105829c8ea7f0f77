import { createContext, useCallback, useContext, useEffect, useRef, useState, type ReactNode } from 'react';

// What the page knows about who is signed in; the session gate keeps `currentUser`.
export interface InitialState {
  currentUser?: Record<string, unknown> | null;
}

interface InitialStateValue {
  initialState: InitialState;
  setInitialState: (next: InitialState | ((previous: InitialState) => InitialState)) => void;
  loading: boolean;
  refresh: () => Promise<void>;
}

const InitialStateContext = createContext<InitialStateValue | null>(null);

// The first load gives an empty state; the session gate fills it in.
async function loadInitialState(): Promise<InitialState> {
  return {};
}

export function InitialStateProvider({ children }: { children: ReactNode }) {
  const [initialState, setInitialState] = useState<InitialState>({});
  const [loading, setLoading] = useState(true);
  const generation = useRef(0);

  // A load started later wins over an earlier one still running.
  const refresh = useCallback(async () => {
    const mine = ++generation.current;
    const state = await loadInitialState();
    if (mine !== generation.current) return;
    setInitialState(state);
    setLoading(false);
  }, []);

  useEffect(() => {
    void refresh();
  }, [refresh]);

  return (
    <InitialStateContext.Provider value={{ initialState, setInitialState, loading, refresh }}>
      {children}
    </InitialStateContext.Provider>
  );
}

export function useInitialState(): InitialStateValue {
  const value = useContext(InitialStateContext);
  if (!value) throw new Error('useInitialState outside InitialStateProvider');
  return value;
}
