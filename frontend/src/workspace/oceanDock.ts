// Where the docked ocean panel goes: the right zone's layers tab, while it shows.
import { create } from 'zustand';

export const useOceanDock = create<{ host: HTMLElement | null }>(() => ({ host: null }));

export function setOceanDockHost(host: HTMLElement | null): void {
  useOceanDock.setState({ host });
}
