// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { decodeValueTileHere, type DecodedTile } from './valueTileDecode';
import { ValueTileDecoder, type DecodeAnswer, type DecodeRequest } from './valueTileWorkerClient';
import { rgbaPng } from './testing/pngTile';

// A 3 × 2 RGBA PNG: on each row two codes with data, then one without (alpha below 128).
const smallPng = () =>
  rgbaPng(3, 2, [1, 2, 0, 255, 255, 254, 9, 255, 7, 7, 7, 127, 0, 0, 0, 128, 10, 20, 30, 200, 0, 0, 0, 0]);

const EXPECTED = { width: 3, height: 2, q16: [0x0102, 0xfffe, 0, 0, 0x0a14, 0], opaque: [1, 1, 0, 1, 1, 0] };

function plain(tile: DecodedTile) {
  return { width: tile.width, height: tile.height, q16: [...tile.q16], opaque: [...tile.opaque] };
}

// A worker played in this thread: each request is answered as the real worker would,
// through structured copies, or the worker fails as `behaviour` says.
function fakeWorker(behaviour: 'answers' | 'fails to load' | 'answers an error') {
  return () => {
    const worker = {
      onmessage: null as ((event: MessageEvent<DecodeAnswer>) => void) | null,
      onerror: null as ((event: ErrorEvent) => void) | null,
      terminated: false,
      terminate() {
        worker.terminated = true;
      },
      postMessage(request: DecodeRequest) {
        const { id, bytes } = structuredClone(request);
        setTimeout(() => {
          if (worker.terminated) return;
          if (behaviour === 'fails to load') {
            worker.onerror?.({ preventDefault() {} } as ErrorEvent);
          } else if (behaviour === 'answers an error') {
            worker.onmessage?.({ data: { id, error: 'not a PNG image' } } as MessageEvent<DecodeAnswer>);
          } else {
            void decodeValueTileHere(bytes).then((tile) =>
              worker.onmessage?.({ data: structuredClone({ id, tile }) } as MessageEvent<DecodeAnswer>),
            );
          }
        }, 0);
      },
    };
    return worker as unknown as Worker;
  };
}

describe('value-tile decoding off the main thread', () => {
  it.each([
    ['without a worker', null],
    ['in a worker', fakeWorker('answers')],
    ['when the worker fails to load', fakeWorker('fails to load')],
    [
      'when no worker can be made',
      () => {
        throw new Error('refused');
      },
    ],
  ])("gives the page's own result %s, leaving the bytes to the caller", async (_, factory) => {
    const decoder = new ValueTileDecoder(factory);
    const bytes = await smallPng();
    const tiles = await Promise.all([decoder.decode(bytes), decoder.decode(bytes)]);
    expect(tiles.map(plain)).toEqual([EXPECTED, EXPECTED]);
    expect(plain(await decoder.decode(bytes))).toEqual(plain(await decodeValueTileHere(bytes)));
    expect(bytes.byteLength).toBeGreaterThan(0);
  });

  it("rejects with the worker's message when a tile does not decode", async () => {
    const decoder = new ValueTileDecoder(fakeWorker('answers an error'));
    await expect(decoder.decode(new ArrayBuffer(4))).rejects.toThrow('not a PNG image');
  });
});
