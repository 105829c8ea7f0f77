// @vitest-environment node
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import { RETRY_STEPS_MS } from '../../http/retryDelay';
import { noteHostWord, onNetworkBack } from './networkState';

describe('the host back', () => {
  const back = vi.fn();
  let stop: () => void;
  beforeEach(() => {
    vi.useFakeTimers();
    back.mockClear();
    stop = onNetworkBack(back);
  });
  afterEach(() => {
    stop();
    vi.useRealTimers();
  });

  // The times the listeners were told, in seconds from the first.
  async function toldWhile(seconds: number, step: () => void): Promise<number[]> {
    const start = Date.now();
    const times: number[] = [];
    back.mockImplementation(() => times.push((Date.now() - start) / 1000));
    for (let t = 0; t < seconds * 1000; t += 120) {
      step();
      await vi.advanceTimersByTimeAsync(120);
    }
    return times;
  }

  // One layer's tiles fail at every ask while a cursor sample of another layer is answered
  // every 120 ms: what waits for the host is asked again at the back-off's pace, not at
  // every answer of the rest.
  it.each<[string, 'failing' | 'cut']>([
    ['the host’s 500 to one layer', 'failing'],
    ['one layer’s host gone quiet', 'cut'],
  ])('told at the back-off’s pace while %s keeps failing', async (_, failure) => {
    const times = await toldWhile(600, () => {
      noteHostWord(failure);
      noteHostWord('data');
    });
    const steps = RETRY_STEPS_MS.map((ms) => ms / 1000);
    // At once, then after 30, 60, 120 and 300 s.
    const expected = [0, steps[0], steps[0] + steps[1], steps[0] + steps[1] + steps[2]];
    expected.push(expected[3] + steps[3]);
    expect(times.map(Math.round)).toEqual(expected.map(Math.round));
  });

  it('told at once again after a whole wait with nothing failing', async () => {
    noteHostWord('failing');
    noteHostWord('data');
    expect(back).toHaveBeenCalledTimes(1);
    // The host holds for longer than the wait; answers go on.
    await toldWhile(31, () => noteHostWord('data'));
    noteHostWord('failing');
    noteHostWord('data');
    expect(back).toHaveBeenCalledTimes(2);
  });

  it('a refusal for good and the network’s answer leave nothing waiting', () => {
    noteHostWord('refused');
    noteHostWord('network');
    noteHostWord('data');
    expect(back).not.toHaveBeenCalled();
  });
});
