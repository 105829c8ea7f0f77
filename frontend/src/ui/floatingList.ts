// A list of choices that floats under its field: a dialog's scrolling body around the
// field would clip a list placed inside its flow, so the list is placed with fixed
// positioning, follows the field as anything scrolls, and opens above the field where the
// room below is short.
import { useLayoutEffect, type RefObject } from 'react';

// Pixels between the field and the list, and kept free at the window's edges.
const GAP = 4;
const EDGE = 8;
// The list's height when there is room for it.
const TALLEST = 192;

function place(field: HTMLElement, list: HTMLElement) {
  list.style.position = 'fixed';
  list.style.left = '0px';
  list.style.top = '0px';
  list.style.maxHeight = `${TALLEST}px`;
  // Fixed positions start at a transformed ancestor (a centred dialog) when there is one.
  const origin = list.getBoundingClientRect();
  const at = field.getBoundingClientRect();
  const below = window.innerHeight - at.bottom - GAP - EDGE;
  const above = at.top - GAP - EDGE;
  const wanted = Math.min(TALLEST, list.scrollHeight);
  const downward = below >= wanted || below >= above;
  const room = Math.max(0, Math.min(TALLEST, downward ? below : above));
  const height = Math.min(room, list.scrollHeight);
  list.style.maxHeight = `${room}px`;
  list.style.width = `${at.width}px`;
  list.style.left = `${at.left - origin.left}px`;
  list.style.top = `${(downward ? at.bottom + GAP : at.top - GAP - height) - origin.top}px`;
}

// Keeps `list` under `field` while `open`; `items` is the number of entries, whose change
// can move a list shown above the field.
export function useFloatingList(
  open: boolean,
  field: RefObject<HTMLElement>,
  list: RefObject<HTMLElement>,
  items: number,
) {
  useLayoutEffect(() => {
    if (!open) return;
    const follow = () => field.current && list.current && place(field.current, list.current);
    follow();
    window.addEventListener('scroll', follow, true);
    window.addEventListener('resize', follow);
    return () => {
      window.removeEventListener('scroll', follow, true);
      window.removeEventListener('resize', follow);
    };
  }, [open, field, list, items]);
}

// Scrolls `list` just enough to show its entry `index`, as arrow keys move through it.
export function useEntryInView(list: RefObject<HTMLElement>, index: number) {
  useLayoutEffect(() => {
    const box = list.current;
    const entry = index >= 0 ? (box?.children[index] as HTMLElement | undefined) : undefined;
    if (!box || !entry) return;
    const top = entry.offsetTop;
    const bottom = top + entry.offsetHeight;
    if (top < box.scrollTop) box.scrollTop = top;
    else if (bottom > box.scrollTop + box.clientHeight) box.scrollTop = bottom - box.clientHeight;
  }, [list, index]);
}
