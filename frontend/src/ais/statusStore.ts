// The links status the AIS views show: the newest answer wins over any older request
// still in flight, and a configuration save shows at once and is put back on failure.
import { create } from 'zustand';

import { aisLanguage } from './aisLanguage';
import { aisApi, AisUnavailableError } from './aisBridge';
import { aisErrorText } from './errorText';
import { translateNativeMessage } from './nativeMessages';
import type { LinksConfig, LinksStatus } from './types';

export interface AisStatusState {
  status: LinksStatus | null;
  config: LinksConfig | null;
  error: string | null;
  unavailable: boolean;
  updatedAt: number | null;
}

export const useAisStatus = create<AisStatusState>(() => ({
  status: null,
  config: null,
  error: null,
  unavailable: false,
  updatedAt: null,
}));

let lastStarted = 0;
let lastApplied = 0;

function translated(status: LinksStatus): LinksStatus {
  const language = aisLanguage();
  if (language === 'vi') return status;
  return {
    ...status,
    links: status.links.map((link) => ({
      ...link,
      label: translateNativeMessage(link.label, language) ?? link.label,
    })),
  };
}

// Runs a status-producing command; its answer is applied unless a later-started one
// already was.
async function tracked(run: () => Promise<LinksStatus>): Promise<LinksStatus> {
  lastStarted += 1;
  const number = lastStarted;
  const answer = await run();
  if (number >= lastApplied) {
    lastApplied = number;
    useAisStatus.setState({
      status: translated(answer),
      error: null,
      unavailable: false,
      updatedAt: Date.now(),
    });
  }
  return answer;
}

function failed(error: unknown): void {
  useAisStatus.setState({ error: aisErrorText(error), unavailable: error instanceof AisUnavailableError });
}

export const aisStatusStore = {
  async refresh(): Promise<void> {
    try {
      await tracked(aisApi.linksStatus);
    } catch (error) {
      failed(error);
    }
  },

  async loadConfig(): Promise<LinksConfig | null> {
    try {
      const config = await aisApi.linksGetConfig();
      useAisStatus.setState({ config });
      return config;
    } catch (error) {
      failed(error);
      return null;
    }
  },

  async saveConfig(config: LinksConfig): Promise<LinksStatus> {
    const previous = useAisStatus.getState().config;
    useAisStatus.setState({ config });
    try {
      return await tracked(() => aisApi.linksSetConfig(config));
    } catch (error) {
      useAisStatus.setState({ config: previous });
      throw error;
    }
  },

  scan: (): Promise<LinksStatus> => tracked(aisApi.linksScan),
  restart: (id: string): Promise<LinksStatus> => tracked(() => aisApi.linksRestart(id)),

  markUnavailable(): void {
    useAisStatus.setState({ unavailable: true, error: null });
  },
};

// Tests start from an empty store.
export function resetAisStatusForTests(): void {
  lastStarted = 0;
  lastApplied = 0;
  useAisStatus.setState({ status: null, config: null, error: null, unavailable: false, updatedAt: null });
}
