import { afterEach, describe, expect, it, vi } from 'vitest';

import {
  isAssistantOnScreen,
  openAssistantPanel,
  registerDrawerCloser,
  toggleAssistantPanel,
} from './assistantToggle';
import { setPanels, usePanels } from './panels';
import { getUi, resetUi, setUi } from './workspaceUi';

afterEach(() => {
  resetUi();
  document.documentElement.removeAttribute('data-ws-right-sheet');
});

describe('the assistant side toggle', () => {
  it('opens the right zone on the assistant, closing the AIS drawer and every registered drawer', () => {
    const errors = vi.spyOn(console, 'error').mockImplementation(() => {});
    const closed: string[] = [];
    const stopBroken = registerDrawerCloser(() => {
      throw new Error('gone');
    });
    const stop = registerDrawerCloser(() => closed.push('zones'));
    setPanels({ aisDrawerOpen: true });
    setUi({ right: 'collapsed' });

    openAssistantPanel();
    expect(usePanels.getState().aisDrawerOpen).toBe(false);
    expect(closed).toEqual(['zones']);
    expect(errors).toHaveBeenCalledWith('[assistant] cannot close a drawer', expect.any(Error));
    expect(getUi()).toMatchObject({ right: 'open', rightTab: 'ai' });
    expect(isAssistantOnScreen()).toBe(true);
    stop();
    stopBroken();
    errors.mockRestore();
  });

  it('shows the layers when the assistant is on screen, else the assistant', () => {
    setUi({ right: 'open', rightTab: 'ai' });
    toggleAssistantPanel();
    expect(getUi().rightTab).toBe('layers');
    toggleAssistantPanel();
    expect(getUi().rightTab).toBe('ai');
    // Covered by a right-side sheet, the assistant is not on screen: toggling shows it.
    document.documentElement.setAttribute('data-ws-right-sheet', 'on');
    expect(isAssistantOnScreen()).toBe(false);
    toggleAssistantPanel();
    expect(getUi().rightTab).toBe('ai');
  });
});
