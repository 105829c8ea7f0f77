// JSON from outside the page's own code (a peer's answer, a stored setting, a native
// event) is read member by member; this tells whether a value read from it is an object
// whose members can be read: not null, and not a list, which JSON also calls an object.
export type JsonObject = Record<string, unknown>;

export const isObject = (value: unknown): value is JsonObject =>
  typeof value === 'object' && value !== null && !Array.isArray(value);
