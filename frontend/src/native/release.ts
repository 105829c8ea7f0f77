import { invoke } from './bridge';

// The answer of `app_release`: which build the page runs in.
export interface AppRelease {
  name: string;
  version: string;
  identifier: string;
  channel: string;
  update: null;
}

export function fetchRelease(): Promise<AppRelease> {
  return invoke<AppRelease>('app_release');
}
