// Every text the page shows exists in all five languages: walks the page's text tables
// and fails on a language missing, blank, or left in English.
import { describe, expect, it } from 'vitest';

import { ACCOUNT_TEXTS } from '../account/accountTexts';
import { ASSISTANT_TEXTS } from '../assistant/assistantTexts';
import { GUIDE_TEXTS } from '../guide/guideTexts';
import { REQUEST_TEXTS } from '../http/requestTexts';
import { CLOSURE_TEXTS } from '../map/closures/closureTexts';
import { MAP_TEXTS } from '../map/mapTexts';
import { TRIP_TEXTS } from '../map/ocean/trip/tripTexts';
import { oceanTextsByKey } from '../map/ocean/texts';
import { NAVIGATION_TEXTS } from '../map/navigation/navigationTexts';
import { ZONE_TEXTS } from '../map/zones/zoneTexts';
import { COUNTRIES, SEA_AREAS } from '../map/region';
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
  assistant: ASSISTANT_TEXTS,
  guide: GUIDE_TEXTS,
  request: REQUEST_TEXTS,
  map: MAP_TEXTS,
  trip: TRIP_TEXTS,
  ocean: oceanTextsByKey(),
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
  /Pelora|Solvane|Malaysia|Indonesia|Philippines|Myanmar|Brunei|VSAT|GPS|AIS|NMEA|UDP|TCP|USB|Mac|CSV|Email/g;
const hasWord = (text: string) => /[A-Za-z]{3,}/.test(text.replace(NAMES, '').replace(/\{\w+\}/g, ''));
// Terms Vietnamese fishers use in English as they are.
const KEPT_IN_ENGLISH = new Set(['ocean.autoValue:vi', 'ocean.presFront:vi']);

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
