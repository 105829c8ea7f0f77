// The working region of the chart, the named sea areas and the countries the
// application knows: plain data and pure functions.
import { COUNTRY_NAMES, names, type CountryCode } from '../i18n/countries';
import type { Language } from '../i18n/locale';
import { isObject } from '../json/isObject';

export type Box = [west: number, south: number, east: number, north: number];
export type Names = Record<Language, string>;

export interface SeaArea {
  id: string;
  name: Names;
  box: Box;
  tiles?: string[];
  fish: boolean;
}

export interface Country {
  code: string;
  name: Names;
  waters: Box;
  region?: string;
  area: Box;
  tiles?: string[];
  fish: boolean;
}

const LANGS: Language[] = ['vi', 'en', 'th', 'zh-CN', 'zh-TW'];

export const DEFAULT_SEA_AREA = 'scs_gulf_andaman';

export const SEA_AREAS: readonly SeaArea[] = [
  {
    id: 'scs_gulf_andaman',
    name: names(
      'Biển Đông, Hoa Đông, Hoàng Hải, Vịnh Thái Lan và Biển Andaman',
      'South China Sea, East China Sea, Yellow Sea, Gulf of Thailand and Andaman Sea',
      'ทะเลจีนใต้ ทะเลจีนตะวันออก ทะเลเหลือง อ่าวไทย และทะเลอันดามัน',
      '南海、东海、黄海、泰国湾和安达曼海',
      '南海、東海、黃海、泰國灣和安達曼海',
    ),
    box: [90, -2, 127, 41],
    fish: true,
  },
  {
    id: 'philippines',
    name: names('Biển Philippines', 'Philippine seas', 'ทะเลฟิลิปปินส์', '菲律宾海域', '菲律賓海域'),
    box: [112, 0, 135, 24],
    fish: false,
  },
  {
    id: 'indonesia',
    name: names('Biển Indonesia', 'Indonesian seas', 'ทะเลอินโดนีเซีย', '印度尼西亚海域', '印度尼西亞海域'),
    box: [90, -15, 142, 8],
    fish: false,
  },
];

function country(code: CountryCode, waters: Box, region: string): Country {
  const area = SEA_AREAS.find((a) => a.id === region)!;
  return { code, name: COUNTRY_NAMES[code], waters, region, area: [...area.box], fish: area.fish };
}

export const COUNTRIES: readonly Country[] = [
  country('VN', [102.1, 5.6, 117.8, 21.6], 'scs_gulf_andaman'),
  country('TH', [92.4, 5.6, 103, 13.9], 'scs_gulf_andaman'),
  country('MY', [98.6, 0.8, 119.6, 8.2], 'scs_gulf_andaman'),
  country('ID', [92, -15, 141.1, 6.1], 'indonesia'),
  country('PH', [114.1, 3, 133, 22], 'philippines'),
  country('KH', [101.8, 9.3, 104.6, 11.8], 'scs_gulf_andaman'),
  country('MM', [91.8, 8.6, 98.7, 21.2], 'scs_gulf_andaman'),
  country('BN', [113, 4, 115.4, 8], 'scs_gulf_andaman'),
  country('CN', [108, 17.5, 126.8, 41], 'scs_gulf_andaman'),
  country('TW', [118.2, 21.5, 123, 26.5], 'scs_gulf_andaman'),
];

const round6 = (n: number) => Math.round(n * 1e6) / 1e6;

function clampBox([w, s, e, n]: Box): Box {
  const lon = (v: number) => round6(Math.min(180, Math.max(-180, v)));
  const lat = (v: number) => round6(Math.min(85, Math.max(-85, v)));
  return [lon(w), lat(s), lon(e), lat(n)];
}

// Widened by `margin` degrees, then stretched about its centre to at least the given
// width and height, so that a small area still leaves room to move the map.
function padBox([w, s, e, n]: Box, margin: number, minWidth: number, minHeight: number): Box {
  let [west, south, east, north] = [w - margin, s - margin, e + margin, n + margin];
  if (east - west < minWidth) {
    const c = (west + east) / 2;
    [west, east] = [c - minWidth / 2, c + minWidth / 2];
  }
  if (north - south < minHeight) {
    const c = (south + north) / 2;
    [south, north] = [c - minHeight / 2, c + minHeight / 2];
  }
  return [west, south, east, north];
}

export const DATA_BOX: Box = [90, -2, 127, 41];

// The box the map may move in: every sea area and the data box with room around them.
export function deriveViewBox(areas: readonly SeaArea[] = SEA_AREAS, dataBox: Box = DATA_BOX): Box {
  const boxes = [...areas.map((a) => a.box), dataBox].map((b) => padBox(b, 3, 32, 27));
  return clampBox([
    Math.min(...boxes.map((b) => b[0])),
    Math.min(...boxes.map((b) => b[1])),
    Math.max(...boxes.map((b) => b[2])),
    Math.max(...boxes.map((b) => b[3])),
  ]);
}

export interface WorkingRegion {
  dataBox: Box;
  viewBox: Box;
  home: { lon: number; lat: number };
}

export const WORKING_REGION: WorkingRegion = {
  dataBox: DATA_BOX,
  viewBox: deriveViewBox(),
  home: { lon: 108.5, lat: 19.5 },
};

export function mapMaxBounds(): [[number, number], [number, number]] {
  const [w, s, e, n] = WORKING_REGION.viewBox;
  return [
    [w, s],
    [e, n],
  ];
}

export function isInView(lon: number, lat: number): boolean {
  const [w, s, e, n] = WORKING_REGION.viewBox;
  return Number.isFinite(lon) && Number.isFinite(lat) && lon >= w && lon <= e && lat >= s && lat <= n;
}

export function startCenter(point: { lon: number; lat: number }): { lon: number; lat: number } {
  return isInView(point.lon, point.lat) ? point : { ...WORKING_REGION.home };
}

export function clampToView(lon: number, lat: number): { lon: number; lat: number; outside: 'view' | null } {
  if (isInView(lon, lat)) return { lon, lat, outside: null };
  const [w, s, e, n] = WORKING_REGION.viewBox;
  const clamp = (v: number, lo: number, hi: number) =>
    Number.isFinite(v) ? Math.min(hi, Math.max(lo, v)) : lo;
  return { lon: clamp(lon, w, e), lat: clamp(lat, s, n), outside: 'view' };
}

export function workingDataBox(): Box {
  return [...WORKING_REGION.dataBox];
}

// ---- Lists received from the backend's public catalogue ----

export function isBox(value: unknown): value is Box {
  return (
    Array.isArray(value) &&
    value.length === 4 &&
    value.every((v) => typeof v === 'number' && Number.isFinite(v)) &&
    value[0] < value[2] &&
    value[1] < value[3]
  );
}

function setText(value: unknown): string | undefined {
  if (typeof value !== 'string') return undefined;
  const trimmed = value.trim();
  return trimmed ? trimmed : undefined;
}

function readNames(item: Record<string, unknown>, builtIn: Names | undefined, last: string): Names {
  const given = isObject(item.name) ? item.name : {};
  const english = setText(given.en);
  const out = {} as Names;
  for (const lang of LANGS) out[lang] = setText(given[lang]) ?? builtIn?.[lang] ?? english ?? last;
  return out;
}

function readTiles(value: unknown, builtIn: string[] | undefined): string[] | undefined {
  if (Array.isArray(value)) return value.filter((t): t is string => typeof t === 'string');
  return builtIn ? [...builtIn] : undefined;
}

const SEA_AREA_ID = /^[a-z0-9_]{1,48}$/;

export function readSeaAreas(value: unknown): SeaArea[] {
  if (!Array.isArray(value)) return SEA_AREAS.map((a) => ({ ...a }));
  const out: SeaArea[] = [];
  for (const item of value) {
    if (!isObject(item)) continue;
    const id = typeof item.id === 'string' ? item.id.trim() : '';
    if (!SEA_AREA_ID.test(id) || out.some((a) => a.id === id)) continue;
    const builtIn = SEA_AREAS.find((a) => a.id === id);
    const box = isBox(item.box) ? ([...item.box] as Box) : builtIn ? ([...builtIn.box] as Box) : undefined;
    if (!box) continue;
    const area: SeaArea = {
      id,
      name: readNames(item, builtIn?.name, id),
      box,
      fish: typeof item.fish === 'boolean' ? item.fish : (builtIn?.fish ?? false),
    };
    const tiles = readTiles(item.tiles, builtIn?.tiles);
    if (tiles) area.tiles = tiles;
    out.push(area);
  }
  return out.length ? out : SEA_AREAS.map((a) => ({ ...a }));
}

export function readCountries(value: unknown, seaAreas: readonly SeaArea[] = SEA_AREAS): Country[] {
  if (!Array.isArray(value)) return COUNTRIES.map((c) => ({ ...c }));
  const out: Country[] = [];
  for (const item of value) {
    if (!isObject(item)) continue;
    const code = typeof item.code === 'string' ? item.code.trim().toUpperCase() : '';
    if (!/^[A-Z]{2}$/.test(code) || out.some((c) => c.code === code)) continue;
    const builtIn = COUNTRIES.find((c) => c.code === code);
    const regionId = setText(item.region);
    const seaArea = regionId
      ? (seaAreas.find((a) => a.id === regionId) ?? SEA_AREAS.find((a) => a.id === regionId))
      : undefined;
    const waters = isBox(item.waters)
      ? ([...item.waters] as Box)
      : builtIn
        ? ([...builtIn.waters] as Box)
        : undefined;
    const area = isBox(item.area)
      ? ([...item.area] as Box)
      : seaArea
        ? ([...seaArea.box] as Box)
        : builtIn
          ? ([...builtIn.area] as Box)
          : waters
            ? clampBox([waters[0] - 2, waters[1] - 2, waters[2] + 2, waters[3] + 2])
            : undefined;
    if (!waters || !area) continue;
    const entry: Country = {
      code,
      name: readNames(item, builtIn?.name, code),
      waters,
      area,
      fish: typeof item.fish === 'boolean' ? item.fish : (seaArea?.fish ?? builtIn?.fish ?? false),
    };
    const region = regionId ?? builtIn?.region;
    if (region) entry.region = region;
    const tiles = readTiles(item.tiles, builtIn?.tiles);
    if (tiles) entry.tiles = tiles;
    out.push(entry);
  }
  return out.length ? out : COUNTRIES.map((c) => ({ ...c }));
}

const DISPLAY_LOCALE: Record<Language, string> = {
  vi: 'vi-VN',
  en: 'en-US',
  th: 'th-TH',
  'zh-CN': 'zh-CN',
  'zh-TW': 'zh-TW',
};

export function countryName(
  code: string,
  language: Language,
  countries: readonly Country[] = COUNTRIES,
): string | undefined {
  const wanted = code.trim().toUpperCase();
  if (!wanted) return undefined;
  const found = countries.find((c) => c.code === wanted) ?? COUNTRIES.find((c) => c.code === wanted);
  if (found) return found.name[language] || found.name.en;
  try {
    return new Intl.DisplayNames([DISPLAY_LOCALE[language]], { type: 'region' }).of(wanted) ?? wanted;
  } catch {
    return wanted;
  }
}

export function seaAreaOfCountry(code: string, countries: readonly Country[] = COUNTRIES): string {
  const wanted = code.trim().toUpperCase();
  const found = countries.find((c) => c.code === wanted) ?? COUNTRIES.find((c) => c.code === wanted);
  return found?.region ?? DEFAULT_SEA_AREA;
}

export function findSeaArea(id: string, seaAreas: readonly SeaArea[] = SEA_AREAS): SeaArea | undefined {
  return seaAreas.find((a) => a.id === id) ?? SEA_AREAS.find((a) => a.id === id);
}

export function seaAreaName(
  id: string,
  language: Language,
  seaAreas: readonly SeaArea[] = SEA_AREAS,
): string | undefined {
  return findSeaArea(id, seaAreas)?.name[language];
}
