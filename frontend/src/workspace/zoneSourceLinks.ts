// Links to official fishing-regulation pages inside the map area open in the user's
// browser through the native side, which checks the address; the web view never
// follows them.
import { invoke, isInsideApp } from '../native/bridge';
import { notify } from '../ui/notify';
import { shellText } from './shellTexts';

export const ZONE_SOURCE_ATTRIBUTE = 'data-fishing-zone-source';

function sourceLink(target: EventTarget | null): HTMLAnchorElement | null {
  if (!(target instanceof Element)) return null;
  return target.closest<HTMLAnchorElement>(`a[${ZONE_SOURCE_ATTRIBUTE}]`);
}

// Captures clicks on such links inside `area`; returns the function that stops it.
export function captureZoneSourceLinks(area: HTMLElement): () => void {
  if (!isInsideApp()) return () => {};
  const onClick = (event: MouseEvent) => {
    const link = sourceLink(event.target);
    if (!link || !area.contains(link)) return;
    event.preventDefault();
    event.stopPropagation();
    invoke('open_fishing_zone_source', { url: link.href }).catch(() => {
      notify.warning((language) => shellText('sourceOpenFailed', language));
    });
  };
  area.addEventListener('click', onClick, true);
  return () => area.removeEventListener('click', onClick, true);
}
