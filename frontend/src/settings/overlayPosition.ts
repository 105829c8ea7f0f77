import type { WorkspaceUi } from '../workspace/workspaceUi';

export const OVERLAY_GAP = 12;
const APP_BAR_HEIGHT = 48;
const STATUS_BAR_HEIGHT = 30;

// The left zone's width when it cannot be measured.
export function leftZoneFallback(ui: Pick<WorkspaceUi, 'left' | 'pinned' | 'density'>): number {
  if (ui.left === 'hidden') return 0;
  if (ui.left === 'icons') return 60;
  if (ui.pinned) return ui.density === 'comfortable' ? 268 : 248;
  return 244;
}

export interface OverlayBox {
  left: number;
  top: number;
  bottom: number;
}

// Where the customise overlay sits: beside the left zone, below the app bar, above the
// status bar. Measured edges win; null means "could not be measured".
export function overlayBox(
  ui: Pick<WorkspaceUi, 'left' | 'pinned' | 'density'>,
  leftZoneRight: number | null,
  appBarBottom: number | null,
): OverlayBox {
  return {
    left: (leftZoneRight ?? leftZoneFallback(ui)) + OVERLAY_GAP,
    top: (appBarBottom ?? APP_BAR_HEIGHT) + OVERLAY_GAP,
    bottom: STATUS_BAR_HEIGHT + OVERLAY_GAP,
  };
}
