// Which version of the terms of use the user accepted on this computer.
export const CURRENT_TERMS_VERSION = '2026-11-01';
export const TERMS_STORAGE_KEY = 'pelora_terms_accepted';

export function termsAccepted(): boolean {
  try {
    return window.localStorage.getItem(TERMS_STORAGE_KEY) === CURRENT_TERMS_VERSION;
  } catch {
    return false;
  }
}

export function markTermsAccepted(): void {
  try {
    window.localStorage.setItem(TERMS_STORAGE_KEY, CURRENT_TERMS_VERSION);
  } catch {
    // Blocked storage: the box starts unchecked next time, nothing else changes.
  }
}
