// @vitest-environment node
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import { dataTokenVersion, noteTokenRefused, setDataToken } from '../../http/dataToken';
import { RETRY_STEPS_MS } from '../../http/retryDelay';
import { followDataToken, isOffline, noteHostWord, noteStoreStoodIn, onNetworkBack } from './networkState';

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

  // The host's own 401, as the ocean requests note it: a failure of its own, and a token it
  // does not take.
  const hostRefusesToken = () => {
    noteHostWord('failing');
    noteTokenRefused(dataTokenVersion());
  };

  // A minute after the failure, so no cut link is still noted: only what the host refused
  // for want of a token is told; what the store stood in for after any other failure waits
  // for the host's own answer, which tells it.
  it.each<[string, number, number, () => void]>([
    ['the host’s 401', 1, 1, hostRefusesToken],
    [
      'the host’s own 500, the store standing in',
      0,
      1,
      () => {
        noteHostWord('failing');
        noteStoreStoodIn();
      },
    ],
    [
      'a cut link, the store standing in',
      0,
      1,
      () => {
        noteHostWord('cut');
        noteStoreStoodIn();
      },
    ],
    ['the network’s answer', 0, 1, () => noteHostWord('network')],
    ['nothing failed', 0, 0, () => noteHostWord('data')],
    ['its refusal for good', 0, 0, () => noteHostWord('refused')],
  ])(
    'a minute after %s, a token tells %i time(s), the host’s data then %i',
    async (_, byToken, byHost, before) => {
      before();
      await vi.advanceTimersByTimeAsync(60_000);
      expect(isOffline()).toBe(false);
      setDataToken('t1');
      expect(back).toHaveBeenCalledTimes(byToken);
      // A renewal with nothing refused since asks nothing.
      setDataToken('t2');
      expect(back).toHaveBeenCalledTimes(byToken);
      noteHostWord('data');
      expect(back).toHaveBeenCalledTimes(byHost);
    },
  );

  it('says what is back: a token mends only what the host refused for want of one, the host everything', () => {
    hostRefusesToken();
    setDataToken('t1');
    expect(back).toHaveBeenLastCalledWith('token');
    // A token and the host's answer both due at the next step of the ladder: the host's covers the token's.
    hostRefusesToken();
    setDataToken('t2');
    noteHostWord('data');
    vi.advanceTimersByTime(RETRY_STEPS_MS[0]);
    expect(back).toHaveBeenCalledTimes(2);
    expect(back).toHaveBeenLastCalledWith('host');
  });

  // A host that takes no token the keeper brings (each renewal refused at once while the
  // other layers' answers come every 120 ms) costs a telling per step of the back-off.
  it('is told at the back-off’s pace while the host refuses every token', async () => {
    const start = Date.now();
    const times: number[] = [];
    back.mockImplementation(() => times.push(Math.round((Date.now() - start) / 1000)));
    for (let t = 0, renewal = 0; t < 600_000; t += 120) {
      hostRefusesToken();
      setDataToken(`t${(renewal += 1)}`);
      noteHostWord('data');
      await vi.advanceTimersByTimeAsync(120);
    }
    const steps = RETRY_STEPS_MS.map((ms) => ms / 1000);
    const expected = [0, steps[0], steps[0] + steps[1], steps[0] + steps[1] + steps[2]];
    expected.push(expected[3] + steps[3]);
    expect(times).toEqual(expected.map(Math.round));
  });

  it('leaves a cut link noted, so the store answers at once while the host is silent', () => {
    noteHostWord('cut');
    hostRefusesToken();
    setDataToken('t1');
    expect(back).toHaveBeenCalledTimes(1);
    expect(isOffline()).toBe(true);
    // The renewals keep the back-off's pace while the host stays away.
    hostRefusesToken();
    setDataToken('t2');
    expect(back).toHaveBeenCalledTimes(1);
    vi.advanceTimersByTime(RETRY_STEPS_MS[0]);
    expect(back).toHaveBeenCalledTimes(2);
  });
});
