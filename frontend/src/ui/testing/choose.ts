// Drives the kit's select in page tests as a keyboard user would: open, then pick.
import { fireEvent, screen } from '@testing-library/react';

export function chooseOption(trigger: HTMLElement, option: string | RegExp): void {
  fireEvent.keyDown(trigger, { key: 'Enter' });
  fireEvent.click(screen.getByRole('option', { name: option }));
}
