// The value-tile worker: decodes tiles away from the page's main thread, which draws the
// chart. A 512 × 512 tile takes tens of milliseconds to decode, long enough to stall a
// pan when several arrive together.

import { decodeValueTileHere } from './valueTileDecode';
import type { DecodeAnswer, DecodeRequest } from './valueTileWorkerClient';

const scope = self as unknown as {
  onmessage: ((event: MessageEvent<DecodeRequest>) => void) | null;
  postMessage(message: DecodeAnswer, transfer: Transferable[]): void;
};

scope.onmessage = ({ data: { id, bytes } }) => {
  decodeValueTileHere(bytes).then(
    (tile) => scope.postMessage({ id, tile }, [tile.q16.buffer, tile.opaque.buffer]),
    (error: unknown) =>
      scope.postMessage({ id, error: error instanceof Error ? error.message : String(error) }, []),
  );
};
