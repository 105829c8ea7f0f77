// What the fisher did with each proposal the assistant made: dismissed it, or applied it
// with what came of that. Kept in local storage so a reloaded conversation shows its cards
// as they were left; an apply in progress lives only in memory.
import { create } from 'zustand';

import type { MapSetupResult } from '../../workspace/setup/mapSetupTypes';
import { browserKeyStore, type KeyStore } from '../keyStore';
import { isObject } from '../../json/isObject';

export const PROPOSALS_KEY = 'sv-assistant-proposals';
export const MAX_STORED = 200;
const MAX_ITEMS = 60;
const MAX_ITEM_LENGTH = 120;
const ID_PATTERN = /^[A-Za-z0-9_.:-]{1,80}$/;

export type StoredProposalState =
  { state: 'dismissed'; at: number } | { state: 'applied'; at: number; result: MapSetupResult };

export type ProposalState = StoredProposalState | { state: 'applying' };

export type ProposalStates = Record<string, ProposalState>;

// A stored result list: distinct texts of 1 to 120 characters, at most 60; null when it
// is not a list at all.
function itemList(value: unknown): string[] | null {
  if (!Array.isArray(value)) return null;
  const items = value.filter(
    (item): item is string => typeof item === 'string' && item.length >= 1 && item.length <= MAX_ITEM_LENGTH,
  );
  return [...new Set(items)].slice(0, MAX_ITEMS);
}

function readResult(value: unknown): MapSetupResult | null {
  if (!isObject(value)) return null;
  const applied = itemList(value.applied);
  const skippedUnknown = itemList(value.skippedUnknown);
  const skippedUnavailable = value.skippedUnavailable === undefined ? [] : itemList(value.skippedUnavailable);
  if (!applied || !skippedUnknown || !skippedUnavailable) return null;
  return { applied, skippedUnknown, skippedUnavailable };
}

function readState(value: unknown): StoredProposalState | null {
  if (!isObject(value)) return null;
  const { at } = value;
  if (typeof at !== 'number' || !Number.isFinite(at) || at <= 0) return null;
  if (value.state === 'dismissed') return { state: 'dismissed', at };
  if (value.state !== 'applied') return null;
  const result = readResult(value.result);
  return result ? { state: 'applied', at, result } : null;
}

// The stored text as states; anything unreadable gives none, a bad entry drops only itself.
export function parseProposalStates(text: string | null): ProposalStates {
  let value: unknown;
  try {
    value = text === null ? null : JSON.parse(text);
  } catch {
    return {};
  }
  if (!isObject(value)) return {};
  const states: ProposalStates = {};
  for (const [id, entry] of Object.entries(value)) {
    if (!ID_PATTERN.test(id)) continue;
    const state = readState(entry);
    if (state) states[id] = state;
  }
  return states;
}

// The states worth keeping across a reload: no apply in progress, the newest 200.
export function serializeProposalStates(states: ProposalStates): string {
  const kept = Object.entries(states)
    .filter((entry): entry is [string, StoredProposalState] => entry[1].state !== 'applying')
    .sort((a, b) => b[1].at - a[1].at)
    .slice(0, MAX_STORED);
  return JSON.stringify(Object.fromEntries(kept));
}

let storage: KeyStore = browserKeyStore;

export const useProposalStates = create<{ states: ProposalStates }>(() => ({
  states: parseProposalStates(storage.get(PROPOSALS_KEY)),
}));

// Tests give their own storage and start from what it holds.
export function setProposalStorage(next: KeyStore): void {
  storage = next;
  useProposalStates.setState({ states: parseProposalStates(storage.get(PROPOSALS_KEY)) });
}

export function proposalState(id: string): ProposalState | undefined {
  return useProposalStates.getState().states[id];
}

// Sets (or, with undefined, deletes) one proposal's state and writes the store through.
export function setProposalState(id: string, state: ProposalState | undefined): void {
  const states = { ...useProposalStates.getState().states };
  if (state) states[id] = state;
  else delete states[id];
  useProposalStates.setState({ states });
  storage.set(PROPOSALS_KEY, serializeProposalStates(states));
}
