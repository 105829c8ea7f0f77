// Closes an open popover when the pointer goes down anywhere outside the given places
// (its button and the popover itself, which may be drawn elsewhere on the page).
import { type RefObject, useEffect } from 'react';

export function useOutsideClose(
  open: boolean,
  close: () => void,
  places: ReadonlyArray<RefObject<HTMLElement | null>>,
): void {
  useEffect(() => {
    if (!open) return;
    const onDown = (event: PointerEvent) => {
      const target = event.target as Node;
      if (!places.some((place) => place.current?.contains(target))) close();
    };
    document.addEventListener('pointerdown', onDown);
    return () => document.removeEventListener('pointerdown', onDown);
    // The places are refs: their identity does not change.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [open]);
}
