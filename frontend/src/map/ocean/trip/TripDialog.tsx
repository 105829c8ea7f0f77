// The trip download dialog: area, days and layers, the size to expect, the download with
// its progress, the automatic download's switch and what is stored on this computer.
import { useEffect, useMemo, useRef, useState, useSyncExternalStore } from 'react';

import { workingDataBox } from '../../region';
import { Alert } from '../../../ui/Alert';
import { Button } from '../../../ui/Button';
import { Checkbox } from '../../../ui/Checkbox';
import { ConfirmPopover } from '../../../ui/ConfirmPopover';
import { Dialog } from '../../../ui/Dialog';
import { notify } from '../../../ui/notify';
import { Progress } from '../../../ui/Progress';
import { Segmented } from '../../../ui/Segmented';
import { Switch } from '../../../ui/Switch';
import { catalogText } from '../format/layerNames';
import type { CacheUsage } from '../offline/offlineCache';
import { openCache } from '../offline/openCache';
import { useOceanStackStore } from '../stack/stackStore';
import type { OceanLayerSpec } from '../types';
import {
  isBackgroundDownloadOn,
  rememberTripArea,
  setBackgroundDownload,
  subscribeBackgroundDownload,
} from './backgroundDownload';
import { downloadTrip, noProgress, type TripProgress } from './tripDownload';
import { tripOutcome, type TripOutcome } from './tripOutcome';
import { estimateBytes, planDays, planItems, type TripPlan } from './tripPlan';
import { visibleEntries, viewArea } from './tripSources';
import {
  dayChoiceText,
  formatDays,
  formatSize,
  formatWhen,
  presentationName,
  tripText,
  useTripText,
} from './tripTexts';

const DAY_CHOICES = [1, 3, 5, 7] as const;
type AreaChoice = 'view' | 'region';

// What is stored, and whether anything can be (false without a usable IndexedDB).
function useCacheUsage(): { usage: CacheUsage | null; available: boolean } {
  const [usage, setUsage] = useState<CacheUsage | null>(null);
  const [available, setAvailable] = useState(true);
  useEffect(() => {
    let live = true;
    let stop = () => {};
    void openCache().then((cache) => {
      if (!live) return;
      setAvailable(cache.available);
      const read = () => void cache.cacheUsage().then((next) => live && setUsage(next));
      stop = cache.onCacheChange(read);
      read();
    });
    return () => {
      live = false;
      stop();
    };
  }, []);
  return { usage, available };
}

// Seconds a notice that says why parts were not stored stays up.
const EXPLAINED_NOTICE_S = 8;

function useAutoDownload(): boolean {
  return useSyncExternalStore(subscribeBackgroundDownload, isBackgroundDownloadOn);
}

export interface TripDialogProps {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  specs: Readonly<Record<string, OceanLayerSpec>>;
}

export function TripDialog({ open, onOpenChange, specs }: TripDialogProps) {
  const { text, language } = useTripText();
  const stack = useOceanStackStore((s) => s.stack);
  const depth = useOceanStackStore((s) => s.depth);
  const entries = useMemo(() => visibleEntries(stack, specs), [stack, specs]);
  const [area, setArea] = useState<AreaChoice>('view');
  const [days, setDays] = useState<number>(3);
  const [chosen, setChosen] = useState<Set<string>>(() => new Set());
  const [progress, setProgress] = useState<TripProgress | null>(null);
  const [outcome, setOutcome] = useState<TripOutcome | null>(null);
  const running = useRef<AbortController | null>(null);
  // Read when a download ends, which may be after the dialog was closed.
  const shown = useRef(open);
  shown.current = open;
  const { usage, available } = useCacheUsage();
  const auto = useAutoDownload();

  // Every layer ticked each time the dialog opens.
  useEffect(() => {
    if (open) setChosen(new Set(entries.map((entry) => entry.uid)));
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [open]);
  useEffect(() => () => running.current?.abort(), []);

  const box = area === 'region' ? workingDataBox() : (viewArea() ?? null);
  const plan: TripPlan | null = useMemo(() => {
    const picked = entries.filter((entry) => chosen.has(entry.uid));
    return box && picked.length > 0 ? { bbox: box, entries: picked, specs: specs, depth, days } : null;
    // The view's box is read again whenever a choice changes.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [entries, chosen, specs, depth, days, area, open]);
  const items = useMemo(() => (plan ? planItems(plan) : []), [plan]);
  const planned = useMemo(() => (plan ? planDays(plan) : []), [plan]);
  const busy = progress !== null;

  const start = async () => {
    if (!plan || busy) return;
    rememberTripArea(plan.bbox);
    const controller = new AbortController();
    running.current = controller;
    setOutcome(null);
    setProgress(noProgress(items.length));
    // Items already stored fresh count as done from the first report on.
    let skipped: number | null = null;
    const onProgress = (next: TripProgress) => {
      skipped ??= next.done;
      setProgress(next);
    };
    try {
      const result = await downloadTrip(plan, { signal: controller.signal, onProgress });
      if (controller.signal.aborted) return;
      const ended = tripOutcome(result, skipped ?? 0, language);
      const known = skipped ?? 0;
      // A failure stays in the dialog: a notice is gone after a few seconds. While the
      // dialog is open it says so itself, and a notice over it would hide its title.
      const kept = ended.type !== 'success';
      if (kept) setOutcome(ended);
      if (!kept || !shown.current) {
        notify.open({
          type: ended.type,
          content: (l) => tripOutcome(result, known, l).title,
          description: ended.detail && ((l) => tripOutcome(result, known, l).detail),
          duration: ended.detail ? EXPLAINED_NOTICE_S : undefined,
        });
      }
    } catch (error) {
      console.warn('[offline] trip download', error);
      if (!shown.current) notify.error((l) => tripText(l)('failed'));
      setOutcome({ type: 'error', title: text('failed') });
    } finally {
      if (running.current === controller) running.current = null;
      setProgress(null);
    }
  };

  const clear = async () => {
    await (await openCache()).clearOfflineCache();
    notify.success((l) => tripText(l)('cleared'));
  };

  const toggle = (uid: string) =>
    setChosen((before) => {
      const next = new Set(before);
      if (next.has(uid)) next.delete(uid);
      else next.add(uid);
      return next;
    });

  const stored = usage && usage.tiles + usage.docs > 0;
  return (
    <Dialog
      open={open}
      onOpenChange={onOpenChange}
      closable={!busy}
      width={440}
      title={text('open')}
      intro={text('intro')}
      footer={
        <>
          {busy ? (
            <Button data-trip-stop onClick={() => running.current?.abort()}>
              {text('stop')}
            </Button>
          ) : (
            <Button data-trip-close onClick={() => onOpenChange(false)}>
              {text('close')}
            </Button>
          )}
          <Button
            variant="primary"
            data-trip-start
            disabled={!plan}
            loading={busy}
            onClick={() => void start()}
          >
            {text('start')}
          </Button>
        </>
      }
    >
      <div className="tw-flex tw-flex-col tw-gap-4 tw-text-sm" data-testid="trip-dialog">
        <section className="tw-flex tw-items-center tw-justify-between tw-gap-3">
          <span className="tw-text-sea-300">{text('area')}</span>
          <Segmented<AreaChoice>
            value={area}
            onChange={setArea}
            aria-label={text('area')}
            options={[
              { value: 'view', label: text('areaView') },
              { value: 'region', label: text('areaRegion') },
            ]}
          />
        </section>
        <section className="tw-flex tw-items-center tw-justify-between tw-gap-3">
          <span className="tw-text-sea-300">{text('days')}</span>
          <Segmented<string>
            value={String(days)}
            onChange={(value) => setDays(Number(value))}
            aria-label={text('days')}
            options={DAY_CHOICES.map((n) => ({ value: String(n), label: dayChoiceText(text, n) }))}
          />
        </section>
        <section>
          <div className="tw-mb-1 tw-text-sea-300">{text('layers')}</div>
          {entries.length === 0 ? (
            <p className="tw-text-sea-400">{text('noLayers')}</p>
          ) : (
            <ul className="tw-flex tw-flex-col tw-gap-1" data-testid="trip-layers">
              {entries.map((entry) => (
                <li key={entry.uid}>
                  <Checkbox
                    data-trip-layer={entry.uid}
                    checked={chosen.has(entry.uid)}
                    disabled={busy}
                    onCheckedChange={() => toggle(entry.uid)}
                  >
                    {catalogText(specs[entry.layerId]?.label, language)} ·{' '}
                    {presentationName(entry.presentation, language)}
                  </Checkbox>
                </li>
              ))}
            </ul>
          )}
        </section>
        <section className="tw-flex tw-flex-col tw-gap-1" data-testid="trip-estimate">
          {progress ? (
            <>
              <Progress max={Math.max(1, progress.total)} value={progress.done} aria-label={text('open')} />
              <span data-trip-progress>
                {text('progress', {
                  done: progress.done,
                  total: progress.total,
                  size: formatSize(progress.bytes, language),
                })}
              </span>
            </>
          ) : (
            plan && (
              <>
                <span>
                  {text('estimate', { size: formatSize(estimateBytes(items), language), n: items.length })}
                </span>
                {planned.length > 0 && (
                  <span className="tw-text-sea-400">
                    {text('dataDays', { days: formatDays(planned, language) })}
                  </span>
                )}
              </>
            )
          )}
        </section>
        {outcome && !busy && (
          <div data-testid="trip-outcome" data-trip-outcome={outcome.type}>
            <Alert
              type={outcome.type === 'error' ? 'error' : 'warning'}
              title={outcome.title}
              onClose={() => setOutcome(null)}
            >
              {outcome.detail}
            </Alert>
          </div>
        )}
        <section className="tw-flex tw-items-start tw-gap-3">
          <Switch
            id="trip-auto"
            checked={auto}
            onCheckedChange={setBackgroundDownload}
            aria-describedby="trip-auto-hint"
          />
          <label htmlFor="trip-auto" className="tw-flex tw-flex-col">
            <span>{text('auto')}</span>
            <span id="trip-auto-hint" className="tw-text-xs tw-text-sea-400">
              {text('autoHint')}
            </span>
          </label>
        </section>
        <section
          className="tw-border-t tw-border-sea-700 tw-pt-3 tw-text-xs tw-text-sea-300"
          data-testid="trip-storage"
        >
          <p data-trip-stored={usage?.bytes ?? 0}>
            {!available
              ? text('storageOff')
              : stored
                ? [
                    text('stored', { size: formatSize(usage.bytes, language) }),
                    usage.lastTrip !== undefined
                      ? text('lastTrip', { date: formatWhen(usage.lastTrip, language) })
                      : '',
                  ]
                    .filter(Boolean)
                    .join(' · ')
                : text('storedNone')}
          </p>
          <p>{text('keep')}</p>
          {stored && !busy && (
            <ConfirmPopover
              title={text('clearTitle')}
              description={text('clearText')}
              confirmText={text('clearConfirm')}
              danger
              onConfirm={() => void clear()}
            >
              <Button variant="link" size="xs" data-trip-clear>
                {text('clear')}
              </Button>
            </ConfirmPopover>
          )}
        </section>
      </div>
    </Dialog>
  );
}
