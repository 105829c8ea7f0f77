// Runs a test file on the clock of a time zone, whatever the machine's own: the day a
// fisher in Vietnam sees differs from the UTC day before 07:00. Node takes a new TZ at
// once, for dates and for Intl alike.
import { afterAll, beforeAll } from 'vitest';

export const FISHERS_ZONE = 'Asia/Ho_Chi_Minh';

// The page's sources know no Node; the tests run in it.
const env = (globalThis as unknown as { process: { env: Record<string, string | undefined> } }).process.env;

export function inTimeZone(zone: string): void {
  let before: string | undefined;
  beforeAll(() => {
    before = env.TZ;
    env.TZ = zone;
  });
  afterAll(() => {
    if (before === undefined) delete env.TZ;
    else env.TZ = before;
  });
}
