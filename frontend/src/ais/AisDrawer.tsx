// The AIS tab: a drawer on the right of the map with the connections and the history.
// It stays mounted with the workspace (closing only hides it), so polling, the history
// and the tracks on the map live on.
import './ais.css';

import { useEffect, useRef } from 'react';

import { Sheet } from '../ui/Sheet';
import { setDrawerOpen, useDrawerOpen, useDrawerRequests } from './drawerState';
import { ConnectionsSection } from './tab/ConnectionsSection';
import { HistorySection } from './tab/HistorySection';
import { StoredLine } from './tab/StoredLine';
import { useStatusPolling } from './tab/hooks';

const SCROLL_DELAY_MS = 80;
const SCROLL_MARGIN_PX = 4;

export function AisDrawer({ title }: { title: string }) {
  const open = useDrawerOpen();
  const scrollTo = useDrawerRequests((state) => state.scrollTo);
  const body = useRef<HTMLDivElement>(null);
  useStatusPolling(open);

  useEffect(() => {
    if (!open || !scrollTo) return;
    const timer = setTimeout(() => {
      const container = body.current;
      const section = container?.querySelector<HTMLElement>(`[data-section="${scrollTo.section}"]`);
      if (!container || !section) return;
      const top =
        section.getBoundingClientRect().top - container.getBoundingClientRect().top + container.scrollTop;
      container.scrollTo({ top: top - SCROLL_MARGIN_PX, behavior: 'smooth' });
    }, SCROLL_DELAY_MS);
    return () => clearTimeout(timer);
  }, [open, scrollTo]);

  return (
    <Sheet
      open={open}
      keepMounted
      side="right"
      width={400}
      title={title}
      intro={<StoredLine />}
      onClose={() => setDrawerOpen(false)}
      closeOnEscape
      className="sv-ais-drawer"
      bodyClassName="tw-pt-1"
      bodyRef={body}
      data-testid="ais-zone"
    >
      <ConnectionsSection open={open} />
      <HistorySection open={open} />
    </Sheet>
  );
}
