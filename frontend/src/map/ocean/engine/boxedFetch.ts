// Contour lines and sample points are fetched for a box larger than the screen and
// reused while the view stays inside it at nearly the same zoom and the same key. An
// answer the offline store gave is not reused: the next refresh asks again, so the
// host's data replaces it as soon as the host answers.
import { answeredFromStore, standsInForToken, storeDayOf } from '../oceanClient';
import type { Bbox } from '../oceanUrls';
import { boxContains, clipBox, expandBox, isAbortError } from './mapUtils';
import type { HandlerContext } from './types';

const REUSE_ZOOM = 0.5;

export class BoxedFetch<T> {
  private last: { box: Bbox; zoom: number; key: string; fromStore: boolean } | null = null;
  private controller: AbortController | null = null;
  // The store's day of the answer applied last; none for the host's.
  private appliedDay: string | undefined;
  // The answer applied last is the store's, in place of the host's 401.
  private appliedForToken = false;

  constructor(
    private readonly context: HandlerContext,
    private readonly uid: string,
    private readonly expansion: number,
  ) {}

  // Fetches unless forced or the last box still covers the view; `load` gets the
  // request box and zoom, `apply` the answer.
  run(
    bounds: readonly number[] | undefined,
    key: string,
    force: boolean,
    load: (box: Bbox, zoom: number, signal: AbortSignal) => Promise<T>,
    apply: (answer: T) => void,
  ): void {
    const viewport = this.context.viewport();
    const box = clipBox(viewport, bounds);
    if (!box) return;
    const zoom = this.context.zoom();
    const last = this.last;
    if (
      !force &&
      last &&
      !last.fromStore &&
      last.key === key &&
      boxContains(last.box, box) &&
      Math.abs(zoom - last.zoom) < REUSE_ZOOM
    )
      return;
    const request = clipBox(expandBox(viewport, this.expansion), bounds) ?? box;
    this.abort();
    const controller = new AbortController();
    this.controller = controller;
    this.context.setLoading(this.uid, 'data', true);
    load(request, zoom, controller.signal)
      .then((answer) => {
        if (controller.signal.aborted) return;
        this.last = { box: request, zoom, key, fromStore: answeredFromStore(answer) };
        this.appliedDay = storeDayOf(answer);
        this.appliedForToken = standsInForToken(answer);
        apply(answer);
        this.context.drawn(this.uid);
        this.context.drawnChanged();
      })
      .catch((error: unknown) => {
        if (!controller.signal.aborted && !isAbortError(error)) this.context.fail(this.uid, error);
      })
      .finally(() => {
        if (this.controller !== controller) return;
        this.controller = null;
        this.context.setLoading(this.uid, 'data', false);
      });
  }

  abort(): void {
    this.controller?.abort();
    this.controller = null;
  }

  // Nothing is wanted now: a request on its way is dropped with its loading.
  stop(): void {
    this.abort();
    this.context.setLoading(this.uid, 'data', false);
  }

  storeDay(): string | undefined {
    return this.appliedDay;
  }

  forToken(): boolean {
    return this.appliedForToken;
  }

  // Forget the last box so the next refresh fetches (a new style lost the data).
  reset(): void {
    this.stop();
    this.last = null;
    this.appliedDay = undefined;
    this.appliedForToken = false;
  }
}
