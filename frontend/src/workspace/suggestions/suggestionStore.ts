// The suggestion cards in the map's tray and the keys the fisher silenced for good.
import { create } from 'zustand';

export type SuggestionIcon = 'sparkles' | 'lightbulb' | 'waves' | 'fish' | 'alert' | 'layers';

export interface SuggestionAction {
  label: string;
  primary?: boolean;
  keepOpen?: boolean;
  run(): Promise<unknown> | unknown;
}

export interface SuggestionCard {
  id: string;
  source: 'rule' | 'ai';
  icon?: SuggestionIcon;
  title: string;
  body?: string;
  onceKey?: string;
  actions: SuggestionAction[];
}

export interface SuggestionState {
  list: SuggestionCard[];
  dismissed: string[];
  minimised: boolean;
}

export const SUGGESTIONS_STORAGE_KEY = 'pelora.workspace.suggestions.v1';
export const MAX_CARDS = 8;
const MAX_KEYS = 200;

export const cardIcon = (card: SuggestionCard): SuggestionIcon =>
  card.icon ?? (card.source === 'ai' ? 'sparkles' : 'lightbulb');

export function parseDismissed(text: string | null): string[] {
  let value: unknown;
  try {
    value = text === null ? null : JSON.parse(text);
  } catch {
    return [];
  }
  if (typeof value !== 'object' || value === null) return [];
  const { version, dismissed } = value as Record<string, unknown>;
  if (version !== 1 || !Array.isArray(dismissed)) return [];
  const keys = dismissed.filter(
    (k): k is string => typeof k === 'string' && k !== '' && k.length <= MAX_KEYS,
  );
  return [...new Set(keys)].slice(-MAX_KEYS);
}

function readDismissed(): string[] {
  try {
    return parseDismissed(window.localStorage.getItem(SUGGESTIONS_STORAGE_KEY));
  } catch {
    return [];
  }
}

export const useSuggestions = create<SuggestionState>(() => ({
  list: [],
  dismissed: readDismissed(),
  minimised: false,
}));

function remember(key: string): void {
  const { dismissed } = useSuggestions.getState();
  if (dismissed.includes(key)) return;
  const next = [...dismissed, key].slice(-MAX_KEYS);
  useSuggestions.setState({ dismissed: next });
  try {
    window.localStorage.setItem(SUGGESTIONS_STORAGE_KEY, JSON.stringify({ version: 1, dismissed: next }));
  } catch {
    // Not remembered past this run; the card still goes.
  }
}

export function pushSuggestion(card: SuggestionCard): void {
  const { list, dismissed } = useSuggestions.getState();
  if (card.onceKey && dismissed.includes(card.onceKey)) return;
  useSuggestions.setState({ list: [card, ...list.filter((c) => c.id !== card.id)].slice(0, MAX_CARDS) });
}

export function dropSuggestion(id: string): void {
  useSuggestions.setState((s) => ({ list: s.list.filter((c) => c.id !== id) }));
}

export function dismissSuggestion(id: string): void {
  const card = useSuggestions.getState().list.find((c) => c.id === id);
  dropSuggestion(id);
  if (card?.onceKey) remember(card.onceKey);
}

export function silenceSuggestion(key: string): void {
  remember(key);
}

export function setSuggestionsMinimised(minimised: boolean): void {
  useSuggestions.setState({ minimised });
}

export async function runSuggestionAction(card: SuggestionCard, action: SuggestionAction): Promise<void> {
  if (!action.keepOpen) dropSuggestion(card.id);
  try {
    await action.run();
  } catch (error) {
    console.warn('[workspace] suggestion action', error);
  }
}

// Rule keys already offered in this run of the page; map setups add the species they
// turn on, so a preset just applied is not suggested again.
const shownKeys = new Set<string>();

export const shownRuleKeys = (): ReadonlySet<string> => shownKeys;

export function markShown(key: string): void {
  shownKeys.add(key);
}

export function markSpeciesShown(species: readonly string[]): void {
  for (const id of species) {
    shownKeys.add(`species-preset:${id}`);
    shownKeys.add(`ask-ai:${id}`);
  }
}
