import { describe, expect, it } from 'vitest';
import { isPresetEdited, type PresentWorkspace, type PresetExpectation } from './editedMark';

const sst = { layerId: 'ocean-temp-depth', presentation: 'color' as const, visible: true, opacity: 1 };
const expected: PresetExpectation = { stack: [sst], species: ['muc'], weather: ['radar'], closures: true };
const present = (extra: Partial<PresentWorkspace> = {}): PresentWorkspace => ({
  stack: [{ ...sst, uid: 'u1', range: undefined }],
  species: ['muc'],
  weather: ['radar'],
  closures: true,
  ...extra,
});

describe('the edited mark', () => {
  it.each<[string, Partial<PresentWorkspace>, boolean, boolean]>([
    ['as set up: uid and undefined members do not count', {}, false, false],
    ['an entry changed', { stack: [{ ...sst, opacity: 0.5 }] }, true, true],
    ['the shared depth changed', { depth: 60 }, true, true],
    ['a species turned off: only strict', { species: [] }, true, false],
    ['a species added', { species: ['muc', 'ca_thu'] }, true, true],
    ['a data weather layer added', { weather: ['radar', 'wind'] }, true, true],
    ['closures switched off: only strict', { closures: false }, true, false],
    ['closures toggle not on screen', { closures: null }, false, false],
  ])('%s', (_name, change, strict, lenient) => {
    expect(isPresetEdited(expected, present(change), true)).toBe(strict);
    expect(isPresetEdited(expected, present(change), false)).toBe(lenient);
  });

  it('an expectation without a stack ignores the stack', () => {
    expect(isPresetEdited({ species: ['muc'] }, present({ stack: [] }), true)).toBe(false);
  });
});
