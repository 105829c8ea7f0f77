// Presses a kit slider as a pointer would, at a place along its line: the line is given
// a box 400 px wide from the left edge of the window. The target is the thumb or the
// line itself; the test window has no pointer events, so a mouse event of that type
// carries the place.
import { act, fireEvent } from '@testing-library/react';
import { vi } from 'vitest';

export const SLIDER_LINE_PX = 400;

// The slider's whole line, around the given thumb.
export function sliderLine(thumb: HTMLElement): HTMLElement {
  return thumb.parentElement!.closest<HTMLElement>('[data-orientation]')!;
}

export function pressSliderAt(thumb: HTMLElement, target: HTMLElement, clientX: number): void {
  const box = { left: 0, top: 0, width: SLIDER_LINE_PX, height: 20 };
  vi.spyOn(sliderLine(thumb), 'getBoundingClientRect').mockReturnValue(box as DOMRect);
  for (const type of ['pointerdown', 'pointerup'])
    act(() => void fireEvent(target, new MouseEvent(type, { bubbles: true, cancelable: true, clientX })));
}
