// What a layer's row, settings and legend say of the day its data is for: a mark naming
// the day the offline store served while it is not the map's day (today's without a map
// date), and the stale warning when the data drawn lies over 48 h from the map's day.
import type { Language } from '../../../i18n/locale';
import { dataOfDayText, staleHours } from '../format/ranges';
import { useOceanRuntimeStore } from '../stack/runtimeStore';
import type { OceanLayerSpec } from '../types';
import { useOcean } from './context';

export interface DayNotes {
  // "data of Wed 17/12" while another day is drawn.
  mark: string | null;
  stale: number | null;
}

export function dayNotes(
  spec: Pick<OceanLayerSpec, 'times' | 'available'> | undefined,
  mapDay: string,
  storeDay: string | undefined,
  lang: Language,
): DayNotes {
  if (!spec?.available || !spec.times?.length) return { mark: null, stale: null };
  const other = storeDay !== undefined && storeDay !== mapDay ? storeDay : null;
  return {
    mark: other === null ? null : dataOfDayText(other, lang),
    stale: staleHours(spec, mapDay, storeDay),
  };
}

export function useDayNotes(uid: string, spec: OceanLayerSpec | undefined): DayNotes {
  const { time, today, lang } = useOcean();
  const storeDay = useOceanRuntimeStore((st) => st.served[uid]);
  return dayNotes(spec, time ?? today, storeDay, lang);
}
