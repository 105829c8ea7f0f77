// What the Ocean panel mounts of the trip download: the header button that opens the
// dialog, and the automatic download that lives as long as the panel.
import { Download } from 'lucide-react';
import { useEffect, useMemo, useRef, useState } from 'react';

import type { OceanCatalog } from '../types';
import { startBackgroundDownload } from './backgroundDownload';
import { TripDialog } from './TripDialog';
import { automaticPlan } from './tripSources';
import { useTripText } from './tripTexts';

const specsOf = (catalog: OceanCatalog | null) =>
  Object.fromEntries((catalog?.layers ?? []).map((layer) => [layer.id, layer]));

export function TripDownloadButton({ catalog, className }: { catalog: OceanCatalog; className?: string }) {
  const { text } = useTripText();
  const [open, setOpen] = useState(false);
  const specs = useMemo(() => specsOf(catalog), [catalog]);
  return (
    <>
      <button
        type="button"
        className={className}
        title={text('open')}
        aria-label={text('open')}
        data-testid="trip-download-open"
        onClick={() => setOpen(true)}
      >
        <Download size={15} aria-hidden />
      </button>
      {open && <TripDialog open={open} onOpenChange={setOpen} specs={specs} />}
    </>
  );
}

// The automatic download with the panel's catalog of the moment.
export function useTripAutomation(catalog: OceanCatalog | null): void {
  const latest = useRef(catalog);
  latest.current = catalog;
  useEffect(() => startBackgroundDownload(() => automaticPlan(specsOf(latest.current))), []);
}
