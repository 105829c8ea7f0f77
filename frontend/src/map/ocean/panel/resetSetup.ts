// "Reset setup": forgets the stored ocean setup and empties what is on screen.
import { emptyRuntime, useOceanRuntimeStore } from '../stack/runtimeStore';
import { OCEAN_STORAGE_KEY } from '../stack/stackStorage';
import { useOceanStackStore } from '../stack/stackStore';

export function resetOceanSetup(): void {
  useOceanStackStore.setState({
    stack: [],
    seeded: false,
    expandedUid: null,
    lastPresetId: undefined,
    depth: undefined,
  });
  useOceanRuntimeStore.setState(emptyRuntime());
  try {
    localStorage.removeItem(OCEAN_STORAGE_KEY);
  } catch {
    // Blocked storage: nothing was kept either.
  }
}
