import { act, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { useMapStore } from '../../map/mapStore';
import { loadOceanCatalog, resetOceanCatalog } from '../../map/ocean/catalogStore';
import { testLayerSpec } from '../../map/ocean/testing/layerSpec';
import { setSetupHooks, type SetupHooks } from '../setup/applyMapSetup';
import { useWorkspacePresets } from '../presets/presetStore';
import { RULE_DEBOUNCE_MS, SETTLE_MS, startSuggestionRules } from './ruleEngine';
import { dismissSuggestion, useSuggestions } from './suggestionStore';
import { SuggestionTray } from './SuggestionTray';

vi.mock('../../map/ocean/oceanClient', async (original) => ({
  ...(await original<typeof import('../../map/ocean/oceanClient')>()),
  fetchCatalog: async () => ({
    layers: [
      testLayerSpec('ocean-chlorophyll', { presentations: ['color', 'front'] }),
      testLayerSpec('ocean-temp-depth', { presentations: ['color', 'front', 'isoline'] }),
    ],
    palettes: [],
  }),
}));

const ids = () => useSuggestions.getState().list.map((c) => c.id);

beforeEach(async () => {
  vi.useFakeTimers();
  window.localStorage.clear();
  useSuggestions.setState({ list: [], dismissed: [], minimised: false });
  useWorkspacePresets.setState({ chosen: true, current: undefined });
  useMapStore.setState({ activeFishLayerIds: [], timestamp: undefined });
  setSetupHooks({
    activeSpecies: () => useMapStore.getState().activeFishLayerIds,
    isWeatherData: () => false,
  } as unknown as SetupHooks);
  resetOceanCatalog();
  await loadOceanCatalog();
});

afterEach(() => {
  vi.useRealTimers();
  setSetupHooks(null);
});

describe('the suggestion rules at work', () => {
  it('offers a preset only once the page has settled, and a dismissed one never again', async () => {
    useWorkspacePresets.setState({ chosen: false });
    const stop = startSuggestionRules();
    expect(ids()).toEqual([]);
    await vi.advanceTimersByTimeAsync(SETTLE_MS);
    expect(ids()).toEqual(['rule:first-run']);
    render(<SuggestionTray />);
    expect(screen.getByRole('button', { name: 'Tuna' })).toBeTruthy();
    act(() => dismissSuggestion('rule:first-run'));
    await vi.advanceTimersByTimeAsync(RULE_DEBOUNCE_MS);
    expect(ids()).toEqual([]);
    stop();
  });

  it('squid on offers its preset once; after a dismissal the assistant is offered, not the preset', async () => {
    const stop = startSuggestionRules();
    useMapStore.setState({ activeFishLayerIds: ['muc'] });
    await vi.advanceTimersByTimeAsync(RULE_DEBOUNCE_MS);
    expect(ids()).toEqual(['rule:species-preset']);
    act(() => dismissSuggestion('rule:species-preset'));
    await vi.advanceTimersByTimeAsync(RULE_DEBOUNCE_MS);
    expect(ids()).toEqual([]);
    useMapStore.setState({ activeFishLayerIds: ['muc', 'ca_thu'] });
    await vi.advanceTimersByTimeAsync(RULE_DEBOUNCE_MS);
    expect(ids()).toEqual(['rule:ask-ai']);
    useMapStore.setState({ activeFishLayerIds: ['muc'] });
    await vi.advanceTimersByTimeAsync(RULE_DEBOUNCE_MS);
    expect(ids()).toEqual([]);
    stop();
  });

  it('nothing is posted while the tray is off', async () => {
    const { setUi } = await import('../workspaceUi');
    setUi({ tray: false });
    useWorkspacePresets.setState({ chosen: false });
    const stop = startSuggestionRules();
    useMapStore.setState({ activeFishLayerIds: ['muc'] });
    await vi.advanceTimersByTimeAsync(SETTLE_MS);
    expect(ids()).toEqual([]);
    stop();
    setUi({ tray: true });
  });
});
