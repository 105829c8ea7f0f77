// @vitest-environment node
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import { setDataToken } from '../../http/dataToken';
import { RETRY_STEPS_MS } from '../../http/retryDelay';
import { followDataToken, isOffline, noteHostWord, onNetworkBack } from './networkState';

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

  // What the network kept away (a filter's page, a portal's picture) is met as a cut link
  // is: asked again once the host answers; the host's refusal for good stays its word.
  it.each<['refused' | 'network', number]>([
    ['refused', 0],
    ['network', 1],
  ])('after its %s, the host’s data tells %i time(s)', (word, times) => {
    noteHostWord(word);
    noteHostWord('data');
    expect(back).toHaveBeenCalledTimes(times);
  });
});

describe('a data token arriving', () => {
  const back = vi.fn();
  const stops: (() => void)[] = [];
  beforeEach(() => {
    vi.useFakeTimers();
    back.mockClear();
    stops.push(onNetworkBack(back), followDataToken());
  });
  afterEach(() => {
    for (const stop of stops.splice(0)) stop();
    setDataToken('');
    vi.useRealTimers();
  });

  it.each<[string, () => void, number]>([
    ['the host’s 401 (a failure of its own)', () => noteHostWord('failing'), 1],
    ['the network’s answer', () => noteHostWord('network'), 1],
    ['nothing failed', () => noteHostWord('data'), 0],
    ['its refusal for good', () => noteHostWord('refused'), 0],
  ])('after %s, tells what waits as many times as it waits', (_, before, times) => {
    before();
    setDataToken('t1');
    expect(back).toHaveBeenCalledTimes(times);
    // A renewal with nothing failing since asks nothing.
    setDataToken('t2');
    expect(back).toHaveBeenCalledTimes(times);
  });

  it('leaves a cut link noted, so the store answers at once while the host is silent', () => {
    noteHostWord('cut');
    noteHostWord('failing');
    setDataToken('t1');
    expect(back).toHaveBeenCalledTimes(1);
    expect(isOffline()).toBe(true);
    // The renewals keep the back-off's pace while the host stays away.
    noteHostWord('failing');
    setDataToken('t2');
    expect(back).toHaveBeenCalledTimes(1);
    vi.advanceTimersByTime(RETRY_STEPS_MS[0]);
    expect(back).toHaveBeenCalledTimes(2);
  });
});
