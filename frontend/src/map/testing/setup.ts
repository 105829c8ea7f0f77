import { afterEach } from 'vitest';

import { forgetLinkState } from '../ocean/networkState';

// jsdom has no object URLs; the map library makes one for its worker when it loads.
if (typeof URL.createObjectURL !== 'function') {
  URL.createObjectURL = () => 'blob:test';
  URL.revokeObjectURL = () => {};
}

// What the kit's Radix primitives measure and capture the pointer with, which jsdom lacks.
globalThis.ResizeObserver ??= class {
  observe() {}
  unobserve() {}
  disconnect() {}
} as unknown as typeof ResizeObserver;
// Tests that run without a document have no elements to give them to.
if (typeof Element !== 'undefined') {
  Element.prototype.hasPointerCapture ??= () => false;
  Element.prototype.setPointerCapture ??= () => {};
  Element.prototype.releasePointerCapture ??= () => {};
  Element.prototype.scrollIntoView ??= () => {};
}

// The link's state is the page's own, kept across requests: no case inherits another's.
afterEach(forgetLinkState);
