// A failed request of the map-data host as every place that shows one words it: the
// host's own words when it refused or failed (its `detail`), the link's when the network
// answered in its place or the link was cut; never the status line of a page the network
// put in front of it, nor a filter's JSON taken for the host's.
import { pickText, type Language, type Texts } from '../../../i18n/locale';
import { failureWord, hostDetail } from '../hostAnswer';

export const HOST_FAILURE_TEXTS = {
  unreachable: {
    vi: 'Không kết nối được máy chủ dữ liệu bản đồ.',
    en: 'Cannot reach the map-data service.',
    th: 'เชื่อมต่อบริการข้อมูลแผนที่ไม่ได้',
    'zh-CN': '无法连接地图数据服务。',
    'zh-TW': '無法連線到地圖資料服務。',
  },
} satisfies Record<string, Texts>;

export function unreachableText(language: Language): string {
  return pickText(HOST_FAILURE_TEXTS.unreachable, language);
}

// Null for a failure that is no request's of the host (an abort, a fault of the page).
export function hostFailureText(error: unknown, language: Language): string | null {
  if (failureWord(error) === null) return null;
  return hostDetail(error) ?? unreachableText(language);
}
