// Translates the English texts that the weather-map controls write into the document:
// short text nodes, "title" and "aria-label". Each node remembers its English and its
// translated text, so a language change (to English too) restores or retranslates it,
// and a control writing the same English again is not translated twice.
import type { Language } from '../../i18n/locale';
import { FLOATING_BUTTONS, HEADINGS, TOOLTIPS, type Translations } from './weatherDictionaries';

const MAX_TEXT_LENGTH = 60;
const ATTRIBUTES = ['title', 'aria-label'] as const;

// The page's own areas, and places where text is typed or is code.
const SKIPPED = [
  '[data-sv-no-translate]',
  '.sv-guide',
  '.sv-md',
  '.sv-ais-bar',
  '.sv-ais-drawer',
  '.sv-assistant',
  '.sv-assistant-launcher',
  '.sv-ocean-panel',
  'input',
  'textarea',
  'script',
  'style',
  '[contenteditable]:not([contenteditable="false"])',
].join(',');

const TEXT_WORDS: Record<string, Translations> = { ...TOOLTIPS, ...HEADINGS, ...FLOATING_BUTTONS };
const COLUMN: Record<Exclude<Language, 'en'>, number> = { vi: 0, th: 1, 'zh-CN': 2, 'zh-TW': 3 };
const LOCALES: Record<Exclude<Language, 'en'>, string> = {
  vi: 'vi-VN',
  th: 'th-TH',
  'zh-CN': 'zh-CN',
  'zh-TW': 'zh-TW',
};

const WEEKDAYS = ['Sun', 'Mon', 'Tue', 'Wed', 'Thu', 'Fri', 'Sat'];
const MONTHS = ['Jan', 'Feb', 'Mar', 'Apr', 'May', 'Jun', 'Jul', 'Aug', 'Sep', 'Oct', 'Nov', 'Dec'];
const SHORT_DATE =
  /^(Sun|Mon|Tue|Wed|Thu|Fri|Sat), (Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) (\d{1,2})(?:, (\d{1,2}):(\d{2}) ?(am|pm))?$/i;

function capitalized(word: string): string {
  return word.charAt(0).toUpperCase() + word.slice(1, 3).toLowerCase();
}

// "Mon, Jan 5, 3:00 pm" as a date of `language`; the year puts the month within six
// months of `now`. Null for any other text.
export function localShortDate(
  text: string,
  language: Exclude<Language, 'en'>,
  now: Date = new Date(),
): string | null {
  const match = SHORT_DATE.exec(text.trim());
  if (!match) return null;
  const month = MONTHS.indexOf(capitalized(match[2]));
  const day = Number(match[3]);
  let year = now.getFullYear();
  const offset = month - now.getMonth();
  if (offset > 6) year -= 1;
  else if (offset < -6) year += 1;
  const date = new Date(year, month, day);
  if (WEEKDAYS.indexOf(capitalized(match[1])) < 0 || date.getDate() !== day) return null;
  const withTime = match[4] !== undefined;
  if (withTime) {
    const hours = (Number(match[4]) % 12) + (match[6].toLowerCase() === 'pm' ? 12 : 0);
    date.setHours(hours, Number(match[5]));
  }
  return new Intl.DateTimeFormat(LOCALES[language], {
    weekday: 'short',
    day: 'numeric',
    month: 'short',
    ...(withTime ? { hour: '2-digit', minute: '2-digit', hourCycle: 'h23' } : {}),
  }).format(date);
}

function lookup(words: Record<string, Translations>, english: string, language: Language): string | null {
  if (language === 'en') return null;
  const row = words[english.trim()];
  return row ? row[COLUMN[language]] : null;
}

interface Remembered {
  english: string;
  shown: string;
}

export class WeatherTranslator {
  private language: Language;
  private readonly texts = new WeakMap<Text, Remembered>();
  private readonly attributes = new WeakMap<Element, Map<string, Remembered>>();
  private readonly touchedTexts = new Set<WeakRef<Text>>();
  private readonly touchedElements = new Set<WeakRef<Element>>();
  private observer: MutationObserver | null = null;

  constructor(
    private readonly root: Element,
    language: Language,
  ) {
    this.language = language;
  }

  start(): void {
    this.translateTree(this.root);
    this.observer = new MutationObserver((records) => this.onMutations(records));
    this.observer.observe(this.root, {
      subtree: true,
      childList: true,
      characterData: true,
      attributes: true,
      attributeFilter: [...ATTRIBUTES],
    });
  }

  // Back to English everywhere, and no more watching.
  stop(): void {
    this.setLanguage('en');
    this.observer?.disconnect();
    this.observer = null;
  }

  setLanguage(language: Language): void {
    this.language = language;
    this.observer?.takeRecords();
    this.translateTree(this.root);
    // Nodes translated before that have since left the walk (hidden controls) too.
    for (const ref of [...this.touchedTexts]) {
      const node = ref.deref();
      if (node) this.translateText(node);
      else this.touchedTexts.delete(ref);
    }
    for (const ref of [...this.touchedElements]) {
      const element = ref.deref();
      if (element) this.translateAttributes(element);
      else this.touchedElements.delete(ref);
    }
    this.observer?.takeRecords();
  }

  private skipped(node: Node): boolean {
    const element = node instanceof Element ? node : node.parentElement;
    return !element || element.closest(SKIPPED) !== null;
  }

  private translateTree(start: Node): void {
    if (start instanceof Text) {
      this.translateText(start);
      return;
    }
    if (start instanceof Element) this.translateAttributes(start);
    const walker = document.createTreeWalker(start, NodeFilter.SHOW_ELEMENT | NodeFilter.SHOW_TEXT);
    for (let node = walker.nextNode(); node; node = walker.nextNode()) {
      if (node instanceof Text) this.translateText(node);
      else if (node instanceof Element) this.translateAttributes(node);
    }
  }

  private translated(english: string, words: Record<string, Translations>): string | null {
    if (this.language === 'en') return null;
    return lookup(words, english, this.language) ?? localShortDate(english, this.language);
  }

  private translateText(node: Text): void {
    const current = node.data;
    const remembered = this.texts.get(node);
    // A text that is still our own translation keeps its English original.
    const english = remembered && current === remembered.shown ? remembered.english : current;
    if (english.length > MAX_TEXT_LENGTH || this.skipped(node)) return;
    const shown = this.translated(english, TEXT_WORDS) ?? english;
    if (shown === english && !remembered) return;
    this.texts.set(node, { english, shown });
    if (!remembered) this.touchedTexts.add(new WeakRef(node));
    if (node.data !== shown) node.data = shown;
  }

  private translateAttributes(element: Element): void {
    if (this.skipped(element)) return;
    for (const name of ATTRIBUTES) {
      const current = element.getAttribute(name);
      if (current === null) continue;
      const memory = this.attributes.get(element);
      const remembered = memory?.get(name);
      const english = remembered && current === remembered.shown ? remembered.english : current;
      const shown = this.translated(english, TOOLTIPS) ?? english;
      if (shown === english && !remembered) continue;
      const map = memory ?? new Map<string, Remembered>();
      map.set(name, { english, shown });
      if (!memory) {
        this.attributes.set(element, map);
        this.touchedElements.add(new WeakRef(element));
      }
      if (current !== shown) element.setAttribute(name, shown);
    }
  }

  private onMutations(records: MutationRecord[]): void {
    for (const record of records) {
      if (record.type === 'childList') record.addedNodes.forEach((node) => this.translateTree(node));
      else if (record.type === 'characterData' && record.target instanceof Text)
        this.translateText(record.target);
      else if (record.type === 'attributes' && record.target instanceof Element)
        this.translateAttributes(record.target);
    }
    // Our own writes come back as records: they change nothing the second time.
    this.observer?.takeRecords();
  }
}
