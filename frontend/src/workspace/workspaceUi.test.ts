import { beforeEach, describe, expect, it } from 'vitest';

import {
  DEFAULT_WORKSPACE_UI,
  normalizeWorkspaceUi,
  readWorkspaceUi,
  resetUi,
  setUi,
  WORKSPACE_UI_KEY,
  getUi,
} from './workspaceUi';

beforeEach(() => window.localStorage.clear());

describe('reading the stored layout', () => {
  it('replaces each bad member by its default and keeps the others', () => {
    const stored = {
      left: 'wide',
      pinned: 'yes',
      right: 'collapsed',
      rightTab: 'ai',
      tray: false,
      density: 'comfortable',
    };
    expect(normalizeWorkspaceUi(stored)).toEqual({
      ...DEFAULT_WORKSPACE_UI,
      left: 'full',
      pinned: false,
      right: 'collapsed',
      rightTab: 'ai',
      tray: false,
      density: 'comfortable',
    });
  });

  it.each([null, 'text', 42, [], { speciesBar: 'true', timeBar: 1 }])('%j gives the defaults', (value) => {
    expect(normalizeWorkspaceUi(value)).toEqual(DEFAULT_WORKSPACE_UI);
  });

  it('survives unreadable storage', () => {
    window.localStorage.setItem(WORKSPACE_UI_KEY, '{not json');
    expect(readWorkspaceUi()).toEqual(DEFAULT_WORKSPACE_UI);
  });
});

describe('changing the layout', () => {
  it('merges, checks, saves and mirrors on the root element; Defaults restores every member', () => {
    setUi({ left: 'hidden', pinned: true, density: 'bogus' as never, tray: false });
    expect(getUi()).toMatchObject({ left: 'hidden', pinned: true, density: 'compact', tray: false });
    expect(JSON.parse(window.localStorage.getItem(WORKSPACE_UI_KEY)!)).toEqual(getUi());
    const root = document.documentElement;
    expect(root.getAttribute('data-ws-left')).toBe('hidden');
    expect(root.getAttribute('data-ws-pinned')).toBe('on');
    expect(root.getAttribute('data-ws-tray')).toBe('off');

    setUi({ right: 'collapsed', rightTab: 'ai', speciesBar: false, timeBar: false, density: 'comfortable' });
    resetUi();
    expect(getUi()).toEqual(DEFAULT_WORKSPACE_UI);
    expect(JSON.parse(window.localStorage.getItem(WORKSPACE_UI_KEY)!)).toEqual(DEFAULT_WORKSPACE_UI);
    expect(root.getAttribute('data-ws-right-tab')).toBe('layers');
  });
});
