// Whether the workspace shows the time bar under the chart ("Time bar and colour scale").
// Switched off, the bar is hidden but stays mounted (the map date and the engine's legend
// control live on), so a play it started would go on stepping the map date with no
// control on screen to stop it: hiding it stops the play, and showing it again does not
// start it.
import { useEffect, useRef } from 'react';

import { useWorkspaceUi } from '../workspace/workspaceUi';

export function useTimeBarShown(onHidden: () => void): boolean {
  const shown = useWorkspaceUi((s) => s.timeBar);
  const stop = useRef(onHidden);
  stop.current = onHidden;
  useEffect(() => {
    if (!shown) stop.current();
  }, [shown]);
  return shown;
}
