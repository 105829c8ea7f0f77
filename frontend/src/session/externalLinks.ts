// The maker's web site and web portal, opened in the user's browser.
import { invoke } from '../native/bridge';
import type { Language } from '../i18n/locale';

const env = import.meta.env;
export const WEBSITE_ORIGIN: string = env.VITE_PELORA_WEBSITE_ORIGIN || 'https://www.solvane.example';
export const PORTAL_ORIGIN: string = env.VITE_PELORA_PORTAL_ORIGIN || 'https://portal.solvane.example';

export function openExternal(url: string): void {
  invoke('open_external', { url }).catch(() => {
    window.open(url, '_blank', 'noopener');
  });
}

export function forgotPasswordUrl(): string {
  return `${PORTAL_ORIGIN}/user/login?forgot=1`;
}

// The portal's register page in the screen's language.
export function registerPageUrl(language: Language): string {
  return `${PORTAL_ORIGIN}/${language.slice(0, 2)}/register`;
}
