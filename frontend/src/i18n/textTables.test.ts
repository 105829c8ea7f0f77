// Every text the page shows exists in all five languages: walks the page's text tables
// and fails on a language missing, blank, or left in English.
import { describe, expect, it } from 'vitest';

import { ACCOUNT_TEXTS } from '../account/accountTexts';
import { AIS_TEXTS } from '../ais/aisTexts';
import { ASSISTANT_TEXTS } from '../assistant/assistantTexts';
import { PANEL_TEXTS } from '../assistant/panelTexts';
import { SPOT_TEXTS } from '../assistant/spots/spotTexts';
import { GUIDE_TEXTS } from '../guide/guideTexts';
import { REQUEST_TEXTS } from '../http/requestTexts';
import { CLOSURE_TEXTS } from '../map/closures/closureTexts';
import { FISH_TEXTS } from '../map/fish/fishTexts';
import { WEATHER_TEXTS } from '../map/weather/weatherTexts';
import { MAP_CONTROL_TEXTS } from '../map/basemap/mapLocale';
import { MAP_TEXTS } from '../map/mapTexts';
import { TRIP_TEXTS } from '../map/ocean/trip/tripTexts';
import { oceanTextsByKey } from '../map/ocean/texts';
import { NAVIGATION_TEXTS } from '../map/navigation/navigationTexts';
import { ZONE_TEXTS } from '../map/zones/zoneTexts';
import { COUNTRIES, SEA_AREAS } from '../map/region';
import { RAIL_SPECIES, tableSpeciesName } from '../map/fish/species';
import { SPECIES_NAMES } from '../map/ocean/format/catalogTranslations';
import { HOST_FAILURE_TEXTS } from '../map/ocean/format/hostFailureText';
import { guideArticles, MODULES } from '../guide/assemble';
import { SESSION_TEXTS } from '../session/sessionTexts';
import { SETTINGS_TEXTS } from '../settings/settingsTexts';
import { NATIVE_MESSAGE_HEADS, NATIVE_MESSAGES } from '../native/nativeTexts';
import { KIT_TEXTS } from '../ui/kitTexts';
import { UPDATE_TEXTS } from '../update/updateTexts';
import { PRESET_NAMES, PRESET_TEXTS } from '../workspace/presets/presetTexts';
import { SHELL_TEXTS, TAB_TEXTS } from '../workspace/shellTexts';
import { FLOATING_BUTTONS, HEADINGS, TOOLTIPS } from '../workspace/weather/weatherDictionaries';
import { COUNTRY_NAMES } from './countries';
import { LANGUAGES, UI_TAGS, type Language } from './locale';
import { LOCALE_TABLES } from './tables';

const TABLES: Record<string, Record<string, Partial<Record<Language, string>>>> = {
  account: ACCOUNT_TEXTS,
  ais: AIS_TEXTS,
  assistant: ASSISTANT_TEXTS,
  panel: PANEL_TEXTS,
  spots: SPOT_TEXTS,
  fish: FISH_TEXTS,
  weather: WEATHER_TEXTS,
  guide: GUIDE_TEXTS,
  request: REQUEST_TEXTS,
  map: MAP_TEXTS,
  mapControls: MAP_CONTROL_TEXTS,
  trip: TRIP_TEXTS,
  ocean: oceanTextsByKey(),
  hostFailures: HOST_FAILURE_TEXTS,
  closures: CLOSURE_TEXTS,
  zones: ZONE_TEXTS,
  navigation: NAVIGATION_TEXTS,
  session: SESSION_TEXTS,
  settings: SETTINGS_TEXTS,
  kit: KIT_TEXTS,
  update: UPDATE_TEXTS,
  shell: SHELL_TEXTS,
  tabs: TAB_TEXTS,
  presets: PRESET_TEXTS,
  presetNames: Object.fromEntries(
    Object.entries(PRESET_NAMES).flatMap(([id, t]) => [
      [`${id}.name`, t.name],
      [`${id}.description`, t.description],
      [`${id}.short`, t.short],
    ]),
  ),
  countries: COUNTRY_NAMES,
  seaAreas: Object.fromEntries(SEA_AREAS.map((area) => [area.id, area.name])),
  native: Object.fromEntries([...NATIVE_MESSAGES, ...NATIVE_MESSAGE_HEADS].map((texts) => [texts.vi, texts])),
};

// A text in another language that reads exactly as the English one, where the English
// has a word in it, was left untranslated. (Names, formats and units such as "Pelora", "CSV" or
// "{n} kn" are the same in every language and carry no word of three letters or more.)
const NAMES =
  /Pelora|Solvane|Malaysia|Indonesia|Philippines|Myanmar|Brunei|VSAT|GPS|AIS|NMEA|UDP|TCP|USB|Mac|CSV|Email|Bluetooth/g;
const hasWord = (text: string) => /[A-Za-z]{3,}/.test(text.replace(NAMES, '').replace(/\{\w+\}/g, ''));
// Terms Vietnamese fishers use in English as they are.
const KEPT_IN_ENGLISH = new Set(['ocean.presFront:vi']);

function problems(name: string, entries: Record<string, Partial<Record<Language, string>>>): string[] {
  const found: string[] = [];
  for (const [key, texts] of Object.entries(entries)) {
    for (const language of LANGUAGES) {
      const text = texts[language];
      if (typeof text !== 'string' || text.trim() === '') found.push(`${name}.${key}: no ${language}`);
      else if (
        language !== 'en' &&
        text === texts.en &&
        hasWord(text) &&
        !KEPT_IN_ENGLISH.has(`${name}.${key}:${language}`)
      )
        found.push(`${name}.${key}: ${language} is the English text`);
    }
  }
  return found;
}

describe('the page’s texts', () => {
  it('exist in all five languages in every module table', () => {
    const found = Object.entries(TABLES).flatMap(([name, entries]) => problems(name, entries));
    expect(found).toEqual([]);
  });

  it('exist in all five languages in the page-wide tables and the weather controls’ words', () => {
    const keys = new Set(UI_TAGS.flatMap((tag) => Object.keys(LOCALE_TABLES[tag])));
    const found: string[] = [];
    for (const key of keys) {
      for (const tag of UI_TAGS) {
        const text = LOCALE_TABLES[tag][key];
        if (!text?.trim()) found.push(`${tag} has no ${key}`);
        else if (tag !== 'en-US' && text === LOCALE_TABLES['en-US'][key] && hasWord(text))
          found.push(`${tag}.${key} is the English text`);
      }
    }
    for (const [english, words] of Object.entries({ ...FLOATING_BUTTONS, ...TOOLTIPS, ...HEADINGS })) {
      if (words.length !== 4 || words.some((word) => !word.trim())) found.push(`weather "${english}"`);
    }
    expect(found).toEqual([]);
  });

  it('name each country once, the same on the chart and in the sign-in lists', () => {
    for (const country of COUNTRIES) {
      expect(country.name).toEqual(COUNTRY_NAMES[country.code as keyof typeof COUNTRY_NAMES]);
    }
  });
});

// Every English and page-wide text, with where it comes from.
function allTexts(): { where: string; texts: Partial<Record<Language, string>> }[] {
  const rows = Object.entries(TABLES).flatMap(([name, entries]) =>
    Object.entries(entries).map(([key, texts]) => ({ where: `${name}.${key}`, texts })),
  );
  const pageKeys = Object.keys(LOCALE_TABLES['en-US']);
  for (const key of pageKeys) {
    const texts: Partial<Record<Language, string>> = {};
    LANGUAGES.forEach(
      (language, i) => (texts[language] = LOCALE_TABLES[UI_TAGS[i] as (typeof UI_TAGS)[number]][key]),
    );
    rows.push({ where: `page.${key}`, texts });
  }
  return rows;
}

// The parts of a text that already choose their words by a count: "{n, plural, …}" and
// the AIS table's "{n|one|many}".
function withoutCountForms(text: string): string {
  let out = text.replace(/\{\w+(?:\|[^|{}]*){2}\}/g, '#');
  for (let start = out.search(/\{\w+,\s*plural,/); start >= 0; start = out.search(/\{\w+,\s*plural,/)) {
    let depth = 0;
    let end = start;
    for (; end < out.length; end += 1) {
      if (out[end] === '{') depth += 1;
      else if (out[end] === '}' && --depth === 0) break;
    }
    out = out.slice(0, start) + '#' + out.slice(end + 1);
  }
  return out;
}

// "{n} layers", "{n} new proposals": a placeholder before a plural noun, with at most one
// word between, reads "1 layers" when the count is one.
const FIXED_PLURAL = /\{(\w+)\}\s+(?:[a-z]+\s+)?([a-z]{2,}s)\b/g;
// Words that end in "s" but are no plural noun after a count.
const NOT_PLURAL = new Set(['this', 'his', 'its', 'was', 'has', 'does', 'species', 'series']);

function fixedPlurals(text: string): string[] {
  return [...withoutCountForms(text).matchAll(FIXED_PLURAL)]
    .filter((match) => !NOT_PLURAL.has(match[2] as string))
    .map((match) => match[0]);
}

// One word per thing: where the English names the thing, each language uses its agreed
// word, and no other form of it appears anywhere in that language.
const TERMS: {
  english: RegExp;
  agreed: Partial<Record<Language, RegExp>>;
  others: Partial<Record<Language, RegExp>>;
}[] = [
  {
    english: /\bassistant\b/i,
    agreed: { vi: /trợ lý/i, th: /ผู้ช่วย/, 'zh-CN': /助手/, 'zh-TW': /助理/ },
    others: { 'zh-TW': /助手/, 'zh-CN': /助理/ },
  },
  {
    english: /\bpresets?\b/i,
    agreed: { vi: /bộ mẫu/i, th: /ชุดตั้งค่า/, 'zh-CN': /预设/, 'zh-TW': /組合/ },
    others: { vi: /cấu hình mẫu/i, th: /ชุดสำเร็จรูป/ },
  },
  {
    english: /\bdefault\b/i,
    agreed: { vi: /mặc định/i, th: /ค่าเริ่มต้น/, 'zh-CN': /默认/, 'zh-TW': /預設/ },
    others: { 'zh-CN': /缺省/, 'zh-TW': /默認|預設值組/ },
  },
  {
    // A short "point" for a waypoint in a button is fine; another name for it is not.
    english: /\bwaypoints?\b/i,
    agreed: {},
    others: { vi: /điểm tuyến/i, th: /จุดเดินทาง|จุดเส้นทาง/, 'zh-CN': /航路点|路点/ },
  },
  {
    // Capitalised: the panel's name, not the ocean of "oceanic tuna".
    english: /\bocean panel\b/i,
    agreed: { vi: /hải dương/i },
    others: { vi: /[Bb]ảng [Đđ]ại dương|Đại dương/ },
  },
  {
    // One spelling of a word throughout: tone marks placed one way in Vietnamese, one
    // Thai "chat", one Traditional Chinese "send".
    english: /$^/,
    agreed: {},
    others: {
      vi: /(?<!\p{L})(huỷ|xoá|tuỳ|khoá|toạ|app)(?!\p{L})|phần mềm/iu,
      th: /แชต|แช็ต|แช็ท/,
      'zh-TW': /送出/,
    },
  },
];

describe('the page’s words', () => {
  it('choose the English noun after a count by the count', () => {
    const found = allTexts().flatMap(({ where, texts }) =>
      fixedPlurals(texts.en ?? '').map((phrase) => `${where}: "${phrase}"`),
    );
    expect(found).toEqual([]);
  });

  it('name the assistant, presets, defaults, waypoints and the ocean panel one way per language, and spell words one way', () => {
    const found: string[] = [];
    for (const { where, texts } of allTexts()) {
      for (const { english, agreed, others } of TERMS) {
        for (const language of LANGUAGES) {
          const text = texts[language] ?? '';
          const word = agreed[language];
          if (word && english.test((texts.en ?? '').replace(/\{\w+\}/g, '')) && !word.test(text))
            found.push(`${where}:${language} "${text}"`);
          if (others[language]?.test(text)) found.push(`${where}:${language} "${text}"`);
        }
      }
    }
    expect(found).toEqual([]);
  });

  it('keep the agreed words and spellings in the guide’s articles too', () => {
    const found: string[] = [];
    for (const article of guideArticles()) {
      for (const part of ['title', 'summary', 'body'] as const) {
        for (const language of LANGUAGES) {
          const text = article[part][language] ?? '';
          for (const { others } of TERMS) {
            const match = others[language]?.exec(text);
            if (match) found.push(`${article.id}.${part}:${language} "${match[0]}"`);
          }
        }
      }
    }
    expect(found).toEqual([]);
  });
});

describe('a species', () => {
  it('has one name per language in the species table, its guide article and the habitat layers', () => {
    const found: string[] = [];
    for (const id of Object.keys(MODULES.en.SPECIES)) {
      for (const language of LANGUAGES) {
        const title = MODULES[language].SPECIES[id]?.title;
        if (title !== tableSpeciesName(id, language)) found.push(`${id}:${language} guide "${title}"`);
      }
    }
    for (const { id } of RAIL_SPECIES) {
      const catalogue = SPECIES_NAMES[tableSpeciesName(id, 'en') ?? ''];
      if (!catalogue) continue;
      const names = { th: catalogue.th, 'zh-CN': catalogue.zhCN, 'zh-TW': catalogue.zhTW };
      for (const [language, name] of Object.entries(names) as [Language, string][]) {
        if (name !== tableSpeciesName(id, language)) found.push(`${id}:${language} habitat layer "${name}"`);
      }
    }
    expect(found).toEqual([]);
  });
});
