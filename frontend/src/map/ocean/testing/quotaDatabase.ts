// A database whose storage runs out: once the data written to its tile and document
// stores would pass `quota` bytes, the writing transaction aborts with a
// "QuotaExceededError", as a browser's does when the origin's quota is used up.
const DATA_STORES = new Set(['tiles', 'docs']);

function sizeOf(value: unknown): number {
  if (value instanceof ArrayBuffer) return value.byteLength;
  return JSON.stringify(value)?.length ?? 0;
}

// Methods bound to the real object, so the library's own checks see its own instances.
function forward<T extends object>(target: T, own: Partial<Record<PropertyKey, unknown>>): T {
  return new Proxy(target, {
    get(object, property) {
      if (property in own) return own[property];
      const value = Reflect.get(object, property, object) as unknown;
      return typeof value === 'function' ? (value as (...args: unknown[]) => unknown).bind(object) : value;
    },
    set(object, property, value) {
      return Reflect.set(object, property, value, object);
    },
  });
}

export function quotaDatabase(db: IDBDatabase, quota: number): IDBDatabase & { used(): number } {
  let used = 0;
  const full = () => new DOMException('The quota has been exceeded.', 'QuotaExceededError');
  const transaction = (...args: Parameters<IDBDatabase['transaction']>) => {
    const tx = db.transaction(...args);
    let refused: DOMException | null = null;
    const objectStore = (name: string) => {
      const store = tx.objectStore(name);
      if (!DATA_STORES.has(name)) return store;
      const put = (value: unknown, key?: IDBValidKey) => {
        const size = sizeOf(value);
        if (used + size > quota) {
          refused = full();
          tx.abort();
          // Nothing more can be asked of an aborted transaction; the caller waits for its end.
          return undefined as unknown as IDBRequest<IDBValidKey>;
        }
        used += size;
        tx.addEventListener('abort', () => (used -= size));
        return store.put(value, key);
      };
      return forward(store, { put });
    };
    return forward(tx, {
      objectStore,
      get error() {
        return refused ?? tx.error;
      },
    });
  };
  return forward(db, { transaction, used: () => used }) as IDBDatabase & { used(): number };
}
