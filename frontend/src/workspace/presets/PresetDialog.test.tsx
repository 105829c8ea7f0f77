import { act, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';

import { PresetDialog } from './PresetDialog';
import { setPresetDialog } from './presetStore';

afterEach(() => {
  act(() => setPresetDialog(null));
  vi.restoreAllMocks();
});

describe('the preset name dialog', () => {
  it('selects the proposed name to be typed over, but never what the user began to type', () => {
    const frames: FrameRequestCallback[] = [];
    vi.spyOn(window, 'requestAnimationFrame').mockImplementation((callback) => frames.push(callback));
    for (const typedFirst of [false, true]) {
      render(<PresetDialog />);
      act(() => setPresetDialog({ mode: 'save', includeLayout: false }));
      const input = screen.getByRole('textbox') as HTMLInputElement;
      const proposed = input.value;
      expect(proposed).not.toBe('');
      // The frame that selects the name comes late, after the user's first keys.
      if (typedFirst) fireEvent.change(input, { target: { value: 'Hòn Tre' } });
      act(() => frames.splice(0).forEach((frame) => frame(0)));
      const selected = input.value.slice(input.selectionStart ?? 0, input.selectionEnd ?? 0);
      expect(selected).toBe(typedFirst ? '' : proposed);
      act(() => setPresetDialog(null));
    }
  });
});
