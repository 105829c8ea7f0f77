// Value tiles are decoded in one worker, started with the first tile. Where no worker
// can be had (no Worker at all, or one that fails to start) the page decodes them itself,
// with the same code and the same result.

import { decodeValueTileHere, type DecodedTile } from './valueTileDecode';

export interface DecodeRequest {
  id: number;
  bytes: ArrayBuffer;
}

export type DecodeAnswer = { id: number; tile: DecodedTile } | { id: number; error: string };

interface Pending {
  bytes: ArrayBuffer;
  resolve: (tile: DecodedTile) => void;
  reject: (error: Error) => void;
}

export type WorkerFactory = () => Worker;

function moduleWorker(): Worker {
  return new Worker(new URL('./valueTileWorker.ts', import.meta.url), { type: 'module' });
}

export class ValueTileDecoder {
  private worker: Worker | null = null;
  // Set once the worker could not be had: every later tile is decoded here.
  private inPage = false;
  private nextId = 1;
  private readonly pending = new Map<number, Pending>();

  constructor(private readonly makeWorker: WorkerFactory | null) {}

  decode(bytes: ArrayBuffer): Promise<DecodedTile> {
    const worker = this.started();
    if (!worker) return decodeValueTileHere(bytes);
    const id = this.nextId++;
    return new Promise<DecodedTile>((resolve, reject) => {
      this.pending.set(id, { bytes, resolve, reject });
      // Copied, not handed over: the caller keeps the bytes (they are also stored for
      // offline use).
      worker.postMessage({ id, bytes } satisfies DecodeRequest);
    });
  }

  private started(): Worker | null {
    if (this.worker || this.inPage) return this.worker;
    try {
      if (!this.makeWorker) throw new Error('no worker');
      const worker = this.makeWorker();
      worker.onmessage = ({ data }: MessageEvent<DecodeAnswer>) => this.answered(data);
      // A worker that cannot load (a refused script) or that failed outside a tile leaves
      // its tiles unanswered: they, and every later one, are decoded here.
      worker.onerror = (event) => {
        event.preventDefault?.();
        this.giveUp();
      };
      this.worker = worker;
    } catch {
      this.inPage = true;
    }
    return this.worker;
  }

  private answered(answer: DecodeAnswer): void {
    const waiting = this.pending.get(answer.id);
    if (!waiting) return;
    this.pending.delete(answer.id);
    if ('tile' in answer) waiting.resolve(answer.tile);
    else waiting.reject(new Error(answer.error));
  }

  private giveUp(): void {
    this.worker?.terminate();
    this.worker = null;
    this.inPage = true;
    const left = [...this.pending.values()];
    this.pending.clear();
    for (const { bytes, resolve, reject } of left) decodeValueTileHere(bytes).then(resolve, reject);
  }
}

const shared = new ValueTileDecoder(typeof Worker === 'undefined' ? null : moduleWorker);

export function decodeValueTile(bytes: ArrayBuffer): Promise<DecodedTile> {
  return shared.decode(bytes);
}
