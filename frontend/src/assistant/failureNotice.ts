// A failure the user must see: its own words when it has any, else "actionFailed".
import { failureText } from '../http/accountApi';
import { currentUiTag, languageOf } from '../i18n/locale';
import { notify } from '../ui/notify';
import { assistantText } from './assistantTexts';

export function failureMessage(error: unknown, language = languageOf(currentUiTag())): string {
  return failureText(error, assistantText('actionFailed', language));
}

export function showFailure(error: unknown): void {
  notify.error((language) => failureMessage(error, language));
}
