// What the dialog says when a download has ended: success, some parts failed, or none
// stored; when parts were not stored, why (the storage full or unusable, answers that
// were not the map data, the network).
import type { Language } from '../../../i18n/locale';
import type { TripProgress } from './tripDownload';
import { formatSize, tripText } from './tripTexts';

export interface TripOutcome {
  type: 'success' | 'warning' | 'error';
  title: string;
  detail?: string;
}

// `known`: the items found stored fresh before the download, which it did not fetch.
export function tripOutcome(result: TripProgress, known: number, language: Language): TripOutcome {
  const text = tripText(language);
  const size = formatSize(result.bytes, language);
  if (result.failed === 0) return { type: 'success', title: text('done', { size }) };
  const allFailed = result.failed === result.done - known;
  const named = result.storageFull + result.storageUnavailable + result.unreadable;
  if (named === 0)
    return allFailed
      ? { type: 'error', title: text('failed') }
      : { type: 'warning', title: text('doneSome', { size, n: result.failed }) };
  const network = result.failed - named;
  const detail = [
    result.storageFull > 0 ? text('storageFull', { n: result.storageFull }) : '',
    result.storageUnavailable > 0 ? text('storageUnavailable', { n: result.storageUnavailable }) : '',
    result.unreadable > 0 ? text('unreadable', { n: result.unreadable }) : '',
    network > 0 ? text('networkFailed', { n: network }) : '',
  ]
    .filter(Boolean)
    .join(' ');
  return allFailed
    ? { type: 'error', title: text('notStored'), detail }
    : { type: 'warning', title: text('doneNotStored', { size, n: result.failed }), detail };
}
