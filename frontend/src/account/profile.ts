// The account's profile as the account centre edits it.
import { languageOf, type Language } from '../i18n/locale';
import { isObject } from '../json/isObject';

// The backend's profile; members this page does not know are kept as they came.
export type Profile = Record<string, unknown> & {
  name?: unknown;
  email?: unknown;
  phone?: unknown;
  country?: unknown;
  locale?: unknown;
  vessel_name?: unknown;
  vessel_reg_no?: unknown;
  home_port?: unknown;
};

const PROFILE_MEMBERS = [
  'name',
  'email',
  'phone',
  'country',
  'locale',
  'vessel_name',
  'vessel_reg_no',
  'home_port',
];

// The backend's profile names some of its members; an object that names none (`{"ok":
// true}`, `{}`) is another answer, and a form filled from it would save empty fields
// over the account's real ones.
export function isProfile(value: unknown): value is Profile {
  return isObject(value) && PROFILE_MEMBERS.some((member) => member in value);
}

export const TEXT_FIELDS = ['name', 'phone', 'vessel_name', 'vessel_reg_no', 'home_port'] as const;
export type TextField = (typeof TEXT_FIELDS)[number];
export const MAX_FIELD_LENGTH = 120;

export type ProfileForm = Record<TextField, string> & { locale: Language };

function textOf(value: unknown): string {
  return typeof value === 'string' ? value : '';
}

export function formOf(profile: Profile): ProfileForm {
  return {
    name: textOf(profile.name),
    phone: textOf(profile.phone),
    vessel_name: textOf(profile.vessel_name),
    vessel_reg_no: textOf(profile.vessel_reg_no),
    home_port: textOf(profile.home_port),
    locale: languageOf(textOf(profile.locale), { macauTraditional: false }),
  };
}

export function formChanged(profile: Profile, form: ProfileForm): boolean {
  const loaded = formOf(profile);
  return (Object.keys(loaded) as Array<keyof ProfileForm>).some((key) => loaded[key] !== form[key]);
}

export type ProfileUpdate = Record<TextField, string | null> & { locale: Language };

// What a save sends: every field trimmed, null when empty.
export function profileUpdate(form: ProfileForm): ProfileUpdate {
  const update = { locale: form.locale } as ProfileUpdate;
  for (const field of TEXT_FIELDS) update[field] = form[field].trim() || null;
  return update;
}

// The profile after a save: the old one, the sent values, then the backend's answer when
// it is an object. A save may be answered with the saved profile, or with any other
// object (`{}`, `{"message": "Profile updated"}`), nothing, or JSON that is no object,
// all of which say the save is done: only a page, a cut body or a redirect fail it.
export function savedProfile(old: Profile, sent: ProfileUpdate, answer: unknown): Profile {
  return { ...old, ...sent, ...(isObject(answer) ? answer : {}) };
}

// Initials of a name: the first letters of its first and last words, or its first two
// characters.
export function initialsOf(name: string): string {
  const words = name.trim().split(/\s+/u).filter(Boolean);
  if (words.length === 0) return '';
  const letters =
    words.length >= 2
      ? [...words[0]][0] + [...words[words.length - 1]][0]
      : [...words[0]].slice(0, 2).join('');
  return letters.toLocaleUpperCase();
}
