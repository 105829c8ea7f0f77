// What the Ocean panel mounts of the trip download: the header button that opens the
// dialog, and the automatic download that lives as long as the panel.
import { Download } from 'lucide-react';
import { useEffect, useState } from 'react';

import { IconButton } from '../../../ui/IconButton';
import { startBackgroundDownload } from './backgroundDownload';
import { TripDialog } from './TripDialog';
import { automaticPlan } from './tripSources';
import { useTripText } from './tripTexts';

export function TripDownloadButton() {
  const { text } = useTripText();
  const [open, setOpen] = useState(false);
  return (
    <>
      <IconButton
        label={text('open')}
        icon={<Download size={16} aria-hidden />}
        data-testid="trip-download-open"
        onClick={() => setOpen(true)}
      />
      {open && <TripDialog open={open} onOpenChange={setOpen} />}
    </>
  );
}

export function useTripAutomation(): void {
  useEffect(() => startBackgroundDownload(() => automaticPlan()), []);
}
