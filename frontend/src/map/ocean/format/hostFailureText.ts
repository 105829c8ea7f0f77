// A failed request of the map-data host as every place that shows one words it: the
// host's own words when it refused or failed (its `detail`), the link's when the network
// answered in its place or the link was cut; never the status line of a page the network
// put in front of it, nor a filter's JSON taken for the host's. Its 401 to a request that
// carries the data token says only that it takes no token the page holds now: the
// backend's "not now" one step before (the token's renewal), which the page's keeper
// mends by itself, so it reads as "not now", never as a call to sign in. The requests
// that carry no data token (the zone summary, habitats, closures) get no token by it:
// there its 401 is the host's refusal, in its own words.
import { isObject } from '../../../json/isObject';
import { pickText, type Language, type Texts } from '../../../i18n/locale';
import { failureWord, hostDetail, TOKEN_NOT_TAKEN } from '../hostAnswer';

export const HOST_FAILURE_TEXTS = {
  unreachable: {
    vi: 'Không kết nối được máy chủ dữ liệu bản đồ.',
    en: 'Cannot reach the map-data service.',
    th: 'เชื่อมต่อบริการข้อมูลแผนที่ไม่ได้',
    'zh-CN': '无法连接地图数据服务。',
    'zh-TW': '無法連線到地圖資料服務。',
  },
  notNow: {
    vi: 'Máy chủ dữ liệu bản đồ tạm thời chưa phục vụ; trang sẽ tự hỏi lại sau ít phút.',
    en: 'The map-data service is not serving this yet; it is asked again shortly by itself.',
    th: 'บริการข้อมูลแผนที่ยังไม่ให้บริการในตอนนี้ ระบบจะขอใหม่เองในอีกสักครู่',
    'zh-CN': '地图数据服务暂时还不提供此数据，稍后会自动重新请求。',
    'zh-TW': '地圖資料服務暫時還不提供此資料，稍後會自動重新請求。',
  },
} satisfies Record<string, Texts>;

export function unreachableText(language: Language): string {
  return pickText(HOST_FAILURE_TEXTS.unreachable, language);
}

// What the host said: its `detail`, but for its 401.
export function hostSaysText(detail: string, status: number | undefined, language: Language): string {
  return status === TOKEN_NOT_TAKEN ? pickText(HOST_FAILURE_TEXTS.notNow, language) : detail;
}

function statusOf(error: unknown): number | undefined {
  return isObject(error) && typeof error.status === 'number' ? error.status : undefined;
}

// Null for a failure that is no request's of the host (an abort, a fault of the page).
// `carriesToken`: the request carried the data token, so the keeper mends a 401.
export function hostFailureText(error: unknown, language: Language, carriesToken = true): string | null {
  if (failureWord(error) === null) return null;
  const detail = hostDetail(error);
  if (detail === null) return unreachableText(language);
  return carriesToken ? hostSaysText(detail, statusOf(error), language) : detail;
}
