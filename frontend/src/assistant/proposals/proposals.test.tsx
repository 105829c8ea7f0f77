import { act, cleanup, fireEvent, render } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import { setUiLanguage } from '../../i18n/locale';
import { deferred } from '../../native/testing/fakeBridge';
import { TooltipProvider } from '../../ui/Tooltip';
import { setUi } from '../../workspace/workspaceUi';
import { useSuggestions } from '../../workspace/suggestions/suggestionStore';
import type { MapSetupResult } from '../../workspace/setup/mapSetupTypes';
import type { KeyStore } from '../keyStore';
import { readCard, type ProposalCard } from '../cards/cardTypes';
import { ProposalCardView } from '../cards/ProposalCardView';
import { usePanelUi } from '../panelUi';
import { noteProposalArrival } from './proposalArrival';
import { applyProposal, dismissProposal, restoreProposal } from './proposalActions';
import { proposalTags, resultLines } from './proposalPreview';
import {
  parseProposalStates,
  PROPOSALS_KEY,
  proposalState,
  serializeProposalStates,
  setProposalState,
  setProposalStorage,
  type ProposalStates,
} from './proposalStore';

const applyProposalRequest = vi.hoisted(() => vi.fn());
vi.mock('../../workspace/presets/applyPresets', () => ({ applyProposalRequest }));

const LABELS: Record<string, { vi: string; en: string }> = {
  'ocean-chlorophyll': { vi: 'Diệp lục', en: 'Chlorophyll' },
  'ocean-temp-depth': { vi: 'Nhiệt độ nước', en: 'Water temperature' },
  'ocean-sla': { vi: 'Độ cao mặt biển', en: 'Sea level anomaly' },
};
vi.mock('../../map/ocean/catalogStore', async (original) => ({
  ...(await original<object>()),
  oceanCatalogState: () => ({
    specs: Object.fromEntries(Object.entries(LABELS).map(([id, label]) => [id, { id, label }])),
  }),
}));

function memoryStore(initial: Record<string, string> = {}): KeyStore & { data: Record<string, string> } {
  const data = { ...initial };
  return {
    data,
    get: (key) => data[key] ?? null,
    set: (key, value) => void (data[key] = value),
    remove: (key) => void delete data[key],
  };
}

function proposal(members: Record<string, unknown> = {}): ProposalCard {
  return readCard({
    type: 'proposal',
    id: 'p1-1',
    title: 'Squid tonight',
    reason: 'Dark moon.',
    ...members,
  }) as ProposalCard;
}

const result = (applied: string[], skippedUnknown: string[] = [], skippedUnavailable: string[] = []) => ({
  applied,
  skippedUnknown,
  skippedUnavailable,
});

function card(shown: ProposalCard) {
  const { container } = render(
    <TooltipProvider>
      <ProposalCardView proposal={shown} language="en" />
    </TooltipProvider>,
  );
  return container;
}

let storage: ReturnType<typeof memoryStore>;

beforeEach(() => {
  storage = memoryStore();
  setProposalStorage(storage);
  applyProposalRequest.mockReset();
  useSuggestions.setState({ list: [] });
  usePanelUi.setState({ unseen: 0 });
});
afterEach(cleanup);

describe('stored proposal states', () => {
  const applied = (members: Record<string, unknown>) => ({
    state: 'applied',
    at: 5,
    result: { applied: [], skippedUnknown: [], ...members },
  });
  it.each([
    ['a dismissed state', { p1: { state: 'dismissed', at: 10 } }, { p1: { state: 'dismissed', at: 10 } }],
    ['an id with a blank', { 'a b': { state: 'dismissed', at: 10 } }, {}],
    ['an id of 81 characters', { ['x'.repeat(81)]: { state: 'dismissed', at: 10 } }, {}],
    ['at 0', { p1: { state: 'dismissed', at: 0 } }, {}],
    ['at as text', { p1: { state: 'dismissed', at: '10' } }, {}],
    ['an apply in progress', { p1: { state: 'applying', at: 10 } }, {}],
    [
      'a missing skippedUnavailable',
      { p1: applied({ applied: ['muc'] }) },
      { p1: applied({ applied: ['muc'], skippedUnavailable: [] }) },
    ],
    ['a result list that is no list', { p1: applied({ applied: 'muc' }) }, {}],
    ['a skippedUnavailable that is no list', { p1: applied({ skippedUnavailable: {} }) }, {}],
    ['a missing result', { p1: { state: 'applied', at: 5 } }, {}],
    [
      'lists reduced to distinct texts of 1 to 120 characters, at most 60',
      {
        p1: applied({
          applied: ['a', 'a', '', 7, 'y'.repeat(121), ...Array.from({ length: 70 }, (_, i) => `l${i}`)],
        }),
      },
      {
        p1: applied({
          applied: ['a', ...Array.from({ length: 59 }, (_, i) => `l${i}`)],
          skippedUnavailable: [],
        }),
      },
    ],
  ])('%s', (_, stored, expected) => {
    expect(parseProposalStates(JSON.stringify(stored))).toEqual(expected);
  });

  it.each([['{not json'], ['[1,2]'], ['"text"'], ['null']])('reads %s as an empty store', (text) => {
    expect(parseProposalStates(text)).toEqual({});
    expect(parseProposalStates(null)).toEqual({});
  });

  it('keeps the 200 newest, without applies in progress, and reads back what it wrote', () => {
    const states: ProposalStates = { running: { state: 'applying' } };
    for (let i = 1; i <= 205; i += 1) states[`p${i}`] = { state: 'dismissed', at: i };
    const kept = parseProposalStates(serializeProposalStates(states));
    expect(Object.keys(kept)).toHaveLength(200);
    expect(kept.p5).toBeUndefined();
    expect(kept.p6).toEqual({ state: 'dismissed', at: 6 });
    expect(kept.running).toBeUndefined();
  });

  it('loads what storage holds and writes every change through', () => {
    setProposalStorage(memoryStore({ [PROPOSALS_KEY]: '{"p9":{"state":"dismissed","at":3}}' }));
    expect(proposalState('p9')).toEqual({ state: 'dismissed', at: 3 });
    setProposalStorage(storage);
    setProposalState('p2', { state: 'applying' });
    expect(JSON.parse(storage.data[PROPOSALS_KEY])).toEqual({});
  });
});

describe('applying a proposal', () => {
  it('asks for the map setup once while it runs, then keeps the result and drops its tray card', async () => {
    const run = deferred<MapSetupResult>();
    applyProposalRequest.mockReturnValue(run.promise);
    useSuggestions.setState({ list: [{ id: 'ai-p1-1', source: 'ai', title: 't', actions: [] }] });
    const shown = proposal({
      preset: '',
      oceanLayers: ['ocean-sla', 'ocean-sla', ''],
      species: ['muc'],
      weatherLayers: ['wind-gusts'],
      date: '2026-12-15',
      center: { lat: 11, lon: 109.5 },
    });
    const first = applyProposal(shown);
    const second = applyProposal(shown);
    expect(proposalState('p1-1')).toEqual({ state: 'applying' });
    expect(await second).toBeNull();
    run.resolve(result(['ocean-sla', 'muc']));
    expect(await first).toEqual(result(['ocean-sla', 'muc']));
    expect(applyProposalRequest).toHaveBeenCalledTimes(1);
    expect(applyProposalRequest).toHaveBeenCalledWith({
      preset: null,
      oceanLayers: ['ocean-sla'],
      species: ['muc'],
      weather: ['wind-gusts'],
      date: '2026-12-15',
      view: { lat: 11, lon: 109.5 },
    });
    expect(proposalState('p1-1')).toMatchObject({ state: 'applied', result: result(['ocean-sla', 'muc']) });
    expect(JSON.parse(storage.data[PROPOSALS_KEY])['p1-1'].state).toBe('applied');
    expect(useSuggestions.getState().list).toEqual([]);
  });

  it('leaves the card as it was when the apply fails', async () => {
    const earlier = { state: 'applied' as const, at: 7, result: result([], ['ws-x']) };
    setProposalState('p1-1', earlier);
    const run = deferred<MapSetupResult>();
    applyProposalRequest.mockReturnValue(run.promise);
    const root = card(proposal());
    const apply = root.querySelector('[data-testid="proposal-apply"]') as HTMLButtonElement;
    expect(apply.textContent).toBe('Apply again');
    await act(async () => fireEvent.click(apply));
    expect(apply.textContent).toContain('Applying…');
    expect((root.querySelector('[data-testid="proposal-dismiss"]') as HTMLButtonElement).disabled).toBe(true);
    await act(async () => run.reject(new Error('catalogue offline')));
    expect(proposalState('p1-1')).toEqual(earlier);
    expect(root.querySelector('[data-testid="proposal-kicker"]')?.textContent).toBe(
      'Nothing could be applied',
    );
    expect(apply.textContent).toBe('Apply again');
    expect(root.querySelector('[data-testid="proposal-result"]')?.textContent).toBe('Not recognised: ws-x');
  });

  it('shows what was applied and no dismiss once something was', async () => {
    applyProposalRequest.mockResolvedValue(result(['ocean-chlorophyll', 'date'], ['view']));
    const root = card(proposal({ oceanLayers: ['ocean-chlorophyll'], date: '2026-12-15' }));
    await act(async () =>
      fireEvent.click(root.querySelector('[data-testid="proposal-apply"]') as HTMLElement),
    );
    expect(root.querySelector('[data-testid="proposal-kicker"]')?.textContent).toBe('Applied');
    expect(
      [...root.querySelectorAll('[data-testid="proposal-result"] li')].map((li) => li.textContent),
    ).toEqual(['Turned on: Chlorophyll', 'Not recognised: map position']);
    expect(root.querySelector('[data-testid="proposal-dismiss"]')).toBeNull();
  });

  it('dismisses to one line and restores the card', () => {
    useSuggestions.setState({ list: [{ id: 'ai-p1-1', source: 'ai', title: 't', actions: [] }] });
    const root = card(proposal({ title: '<b>Squid</b> tonight' }));
    act(() => fireEvent.click(root.querySelector('[data-testid="proposal-dismiss"]') as HTMLElement));
    expect(root.querySelector('[data-card="proposal"]')?.textContent).toBe(
      'Proposal dismissed: <b>Squid</b> tonightShow again',
    );
    expect(root.querySelector('b')).toBeNull();
    expect(useSuggestions.getState().list).toEqual([]);
    expect(proposalState('p1-1')).toMatchObject({ state: 'dismissed' });
    act(() => fireEvent.click(root.querySelector('[data-testid="proposal-restore"]') as HTMLElement));
    expect(proposalState('p1-1')).toBeUndefined();
    expect(root.querySelector('[data-testid="proposal-apply"]')).not.toBeNull();
    act(() => dismissProposal(proposal()));
    act(() => restoreProposal(proposal()));
    expect(JSON.parse(storage.data[PROPOSALS_KEY])).toEqual({});
  });
});

describe('a proposal in words', () => {
  it('tags the preset, its layers and the added ones, species, weather, closures and the day', () => {
    const shown = proposal({
      preset: 'ws-boundaries',
      oceanLayers: ['ocean-sla', 'ocean-depth'],
      species: ['muc', 'muc'],
      weatherLayers: ['wind-gusts', 'my-layer'],
      date: '2026-12-15',
    });
    expect(proposalTags(shown, 'en')).toEqual([
      { kind: 'preset', text: 'Boundaries and closures' },
      { kind: 'ocean', text: 'ocean-depth' },
      { kind: 'ocean', text: 'Sea level anomaly' },
      { kind: 'species', text: 'Squid' },
      { kind: 'weather', text: 'Wind gusts' },
      { kind: 'weather', text: 'Weather layer' },
      { kind: 'closures', text: 'Closures' },
      { kind: 'day', text: 'Tue, Dec 15' },
    ]);
    expect(proposalTags(proposal({ preset: 'ws-tuna' }), 'vi').map((tag) => tag.text)).toEqual([
      'Câu cá ngừ đại dương',
      'Nhiệt độ nước',
      'Diệp lục',
      'Độ cao mặt biển',
      'ocean-currents',
      'Cá ngừ mắt to',
      'Cá ngừ vây vàng',
    ]);
  });

  it('names each item of a result by what it is', () => {
    const shown = proposal({
      preset: 'ws-squid',
      oceanLayers: ['ocean-sla'],
      weatherLayers: ['odd-code'],
      date: '2026-12-15',
    });
    const lines = resultLines(
      shown,
      {
        applied: ['ws-squid', 'muc', 'ocean-sla', 'depth', 'date', 'view', 'closures'],
        skippedUnknown: ['odd-code', 'view'],
        skippedUnavailable: ['date', 'wind-gusts'],
      },
      'en',
    );
    expect(lines).toEqual([
      'Turned on: Night squid, Squid, Sea level anomaly, Closures',
      'Not available now: Tue, Dec 15, Wind gusts',
      'Not recognised: Weather layer, map position',
    ]);
    expect(resultLines(shown, result(['depth']), 'en')).toEqual([]);
  });
});

describe('a proposal arriving', () => {
  it('is counted and offered in the tray, in the UI language, only while the assistant is out of sight', () => {
    setUi({ right: 'open', rightTab: 'layers' });
    noteProposalArrival({ type: 'proposal', id: 'p7', title: 'Tuna line', reason: 'Warm water.' });
    expect(usePanelUi.getState().unseen).toBe(1);
    const [tray] = useSuggestions.getState().list;
    expect(tray).toMatchObject({
      id: 'ai-p7',
      source: 'ai',
      icon: 'sparkles',
      title: 'Tuna line',
      body: 'Warm water.',
    });
    expect(tray.actions.map((action) => [action.label, action.primary ?? false])).toEqual([
      ['Apply', true],
      ['Ask the assistant more', false],
    ]);
    setUiLanguage('vi-VN', false);
    expect(useSuggestions.getState().list[0].actions.map((action) => action.label)).toEqual([
      'Áp dụng',
      'Hỏi thêm Trợ lý',
    ]);
    setUiLanguage('en-US', false);
    setUi({ right: 'open', rightTab: 'ai' });
    noteProposalArrival({ type: 'proposal', id: 'p8', title: 'x', reason: '' });
    expect(usePanelUi.getState().unseen).toBe(1);
    expect(useSuggestions.getState().list).toHaveLength(1);
  });
});
