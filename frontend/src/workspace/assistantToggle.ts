// Showing and hiding the assistant in the right zone, from anywhere in the page.
import { setPanels } from './panels';
import { getUi, setUi } from './workspaceUi';

const drawerClosers = new Set<() => void>();

// A drawer that must close when the assistant opens; returns its removal.
export function registerDrawerCloser(close: () => void): () => void {
  drawerClosers.add(close);
  return () => void drawerClosers.delete(close);
}

// True when the assistant shows in the docked right zone (not behind a side sheet).
export function isAssistantOnScreen(): boolean {
  const ui = getUi();
  return (
    ui.right === 'open' &&
    ui.rightTab === 'ai' &&
    document.documentElement.getAttribute('data-ws-right-sheet') !== 'on'
  );
}

export function openAssistantPanel(): void {
  setPanels({ aisDrawerOpen: false });
  for (const close of [...drawerClosers]) {
    try {
      close();
    } catch (error) {
      console.error('[assistant] cannot close a drawer', error);
    }
  }
  setUi({ right: 'open', rightTab: 'ai' });
}

export function toggleAssistantPanel(): void {
  if (isAssistantOnScreen()) setUi({ rightTab: 'layers' });
  else openAssistantPanel();
}
