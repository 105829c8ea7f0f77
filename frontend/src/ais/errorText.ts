// The text a user reads when an AIS operation fails: Vietnamese native messages in the
// user's language, English system and transport texts as the AIS texts that explain them.
import { aisLanguage, aisText } from './aisLanguage';
import { AIS_TEXTS, type AisKey } from './aisTexts';
import { hasVietnameseLetter, translateNativeMessage } from './nativeMessages';

const PLATFORM_ERRORS: ReadonlyArray<[RegExp, AisKey]> = [
  [/command \S+ not found|unknown command|not allowed by acl|plugin.*not found/i, 'errNoCommand'],
  [/connection refused|econnrefused|os error (61|111)\b/i, 'errRefused'],
  [/timed? ?out|os error (60|110)\b/i, 'errTimeout'],
  [/no route to host|host is down|network is unreachable|os error (51|64|65|101|113)\b/i, 'errUnreachable'],
  [/address already in use|os error (48|98)\b/i, 'errAddrInUse'],
  [/resource busy|device busy|os error 16\b|exclusive/i, 'errBusy'],
  [/permission denied|access is denied|os error 13\b/i, 'errPermission'],
  [/no such file|no such device|not found|os error (2|6|19)\b/i, 'errNotFound'],
  [/connection reset|broken pipe|connection aborted|os error (32|54|104)\b/i, 'errReset'],
  [/checksum/i, 'errChecksum'],
  [/no (valid )?nmea|not nmea/i, 'errNoNmea'],
  [/^NMEA text is larger than 2 MB$/, 'errImportTooLarge'],
  [
    /invalid (host|address)|failed to lookup|name or service not known|nodename nor servname/i,
    'errBadAddress',
  ],
];

function messageOf(error: unknown): string {
  if (error instanceof Error) return error.message;
  if (typeof error === 'string') return error;
  if (error && typeof error === 'object' && 'message' in error) {
    const message = (error as { message: unknown }).message;
    if (typeof message === 'string') return message;
  }
  return '';
}

// The key whose Vietnamese text is exactly `text`.
function vietnameseKey(text: string): AisKey | undefined {
  return (Object.keys(AIS_TEXTS) as AisKey[]).find((key) => AIS_TEXTS[key].vi === text);
}

export function aisErrorText(error: unknown): string {
  const text = messageOf(error).trim();
  if (!text) return aisText('errGeneric');
  if (hasVietnameseLetter(text)) {
    const key = vietnameseKey(text);
    if (key) return aisText(key);
    return translateNativeMessage(text, aisLanguage()) ?? text;
  }
  for (const [pattern, key] of PLATFORM_ERRORS) {
    if (pattern.test(text)) return aisText(key);
  }
  return text;
}
