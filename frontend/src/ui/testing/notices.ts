// What a notice says in a language, whether it was given as words of the page (a
// function of the language) or as outside text.
import type { Language } from '../../i18n/locale';
import type { NoticeText } from '../notify';

export function noticeWords(text: NoticeText | undefined, language: Language = 'en'): unknown {
  return typeof text === 'function' ? text(language) : text;
}

// The words of every call of a notify spy, first argument or the options' content.
export function noticesSaid(spy: { mock: { calls: unknown[][] } }, language: Language = 'en'): unknown[] {
  return spy.mock.calls.map(([first]) =>
    noticeWords(
      typeof first === 'object' && first !== null && 'content' in first
        ? (first as { content: NoticeText }).content
        : (first as NoticeText),
      language,
    ),
  );
}
