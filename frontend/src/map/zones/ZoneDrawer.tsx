// The zone drawer: the drawing in progress with its area and save form, the account's
// saved zones with their summaries, archive and assistant hand-over, and a short chat
// that passes questions to the assistant panel.
import { X } from 'lucide-react';
import type { Map as MapLibreMap } from 'maplibre-gl';
import { useEffect, useId, useMemo, useRef, useState } from 'react';

import { askAssistant } from '../../assistant/askEvent';
import type { Language } from '../../i18n/locale';
import { useLanguage } from '../../i18n/LocaleProvider';
import { Button } from '../../ui/Button';
import { ConfirmPopover } from '../../ui/ConfirmPopover';
import { LoadingIcon, SyncIcon } from '../../ui/icons';
import { Input, TextArea } from '../../ui/Input';
import { useKitText } from '../../ui/kitTexts';
import { notify } from '../../ui/notify';
import { Select } from '../../ui/Select';
import { Tab, TabList, TabPanel, Tabs } from '../../ui/Tabs';
import { useMapStore } from '../mapStore';
import { hostFailureText } from '../ocean/format/hostFailureText';
import { refusedForToken } from '../ocean/hostAnswer';
import { createSavedZone, deleteSavedZone, listSavedZones, zoneSummary } from '../requests/zoneRequests';
import {
  cleanRing,
  errorMessage,
  formatNumber,
  isTooLarge,
  isZoneMadeOf,
  MAX_ZONE_AREA_KM2,
  readZones,
  ringAreaKm2,
  zoneAreaKm2,
  zoneRing,
  type SavedZone,
  type ZoneSummary,
} from './zoneGeometry';
import { formDropped, formOf, formsKept, formTyped, NO_FORMS, type DrawingForms } from './drawingForms';
import { drawZones } from './zoneLayers';
import { ZoneSummaryDialog } from './ZoneSummaryDialog';
import { zoneTextOf, type ZoneText } from './zoneTexts';
import './zones.css';

interface ChatMessage {
  id: string;
  role: 'user' | 'assistant';
  text: string;
  createdAt: string;
}

function messageId(): string {
  return `${Date.now()}-${Math.random().toString(36).slice(2, 8).padEnd(6, '0')}`;
}

function chatMessage(role: ChatMessage['role'], text: string): ChatMessage {
  return { id: messageId(), role, text, createdAt: new Date().toISOString() };
}

// A summary that could not be had, in the host's own words or the link's. The request
// carries no data token and nothing asks it again by itself: the host's 401 is its
// refusal, and the notice says how the fisher asks again.
function summaryFailureText(error: unknown, language: Language): string {
  const text = zoneTextOf(language);
  const said =
    hostFailureText(error, language, false) ?? errorMessage(error, text('error.summary'), language);
  if (!refusedForToken(error)) return said;
  return text('error.summaryAskAgain', { said: asSentence(said, language), action: text('action.summary') });
}

// The host's words end a sentence before the page's own: Thai writes none of its stops.
function asSentence(words: string, language: Language): string {
  if (/[.!?…。！？]$/u.test(words) || language === 'th') return words;
  return words + (language.startsWith('zh') ? '。' : '.');
}

// Keeps the saved zones drawn while the map lives, across style reloads.
function useZoneLayers(map: MapLibreMap | null, zones: SavedZone[], selectedId: string | null) {
  useEffect(() => {
    if (!map) return;
    const draw = () => {
      if (map.isStyleLoaded()) drawZones(map, zones, selectedId);
      else map.once('idle', () => drawZones(map, zones, selectedId));
    };
    draw();
    const onStyle = () => drawZones(map, zones, selectedId);
    map.on('style.load', onStyle);
    return () => void map.off('style.load', onStyle);
  }, [map, zones, selectedId]);
}

// The zone list asked again; the zones read, or null when the list could not be had.
type Reload = (options?: { quiet?: boolean }) => Promise<SavedZone[] | null>;

function CurrentDrawing({ text, reload }: { text: ZoneText; reload: Reload }) {
  const polygon = useMapStore((s) => s.selectedPolygon);
  const shape = useMapStore((s) => s.currentShape);
  const drawn = useMapStore((s) => s.drawnShapes);
  const ring = useMemo(() => cleanRing(polygon), [polygon]);
  const area = ring ? ringAreaKm2(ring) : 0;
  const tooLarge = isTooLarge(area);
  const [forms, setForms] = useState<DrawingForms>(NO_FORMS);
  const { name, note } = formOf(forms, shape);
  const [saving, setSaving] = useState(false);

  useEffect(() => setForms((before) => formsKept(before, drawn, shape)), [drawn, shape]);

  const type = (typed: { name: string } | { note: string }) =>
    setForms((before) => formTyped(before, shape, typed));

  const clear = () => {
    const store = useMapStore.getState();
    store.requestClearPolygon();
    store.setSelectedPolygon([]);
    setForms(NO_FORMS);
  };

  // The shape a zone was saved from leaves the chart with its words; a ring that no
  // shape holds goes as the whole drawing does.
  const saved = (from: typeof shape) => {
    if (from === null) return clear();
    setForms((before) => formDropped(before, from));
    useMapStore.getState().requestShapeRemoval(from);
  };

  const save = async () => {
    if (!ring || tooLarge) return;
    const trimmed = name.trim();
    if (trimmed.length < 2) {
      notify.warning((l) => zoneTextOf(l)('error.name'));
      return;
    }
    // The drawing shown now is the one saved, whichever is current when the answer comes.
    const from = shape;
    setSaving(true);
    try {
      const trimmedNote = note.trim();
      await createSavedZone({
        name: trimmed,
        coordinates: ring.map(([lng, lat]) => ({ lat, lng })),
        metadata: trimmedNote ? { note: trimmedNote } : undefined,
      });
      notify.success((l) => zoneTextOf(l)('saved.ok'));
      saved(from);
      void reload();
    } catch (error) {
      const notice = notify.error((l) => errorMessage(error, zoneTextOf(l)('error.save'), l));
      // A save whose answer was lost or could not be read may still have made the zone.
      // The list is asked again before the drawing can be saved a second time: a zone it
      // shows under this name with these corners is this save, and the drawing goes as
      // after any save; otherwise it stays to be saved again.
      const zones = await reload({ quiet: true });
      if (zones?.some((zone) => isZoneMadeOf(zone, trimmed, ring))) {
        notify.open({ key: notice, type: 'success', content: (l) => zoneTextOf(l)('saved.ok') });
        saved(from);
      }
    } finally {
      setSaving(false);
    }
  };

  return (
    <section className="pl-zone-current" data-testid="zone-current">
      <h3>{text('current.title')}</h3>
      {!ring ? (
        <p className="pl-zone-muted">{text('current.empty')}</p>
      ) : (
        <>
          <span className={`pl-zone-tag${tooLarge ? ' is-error' : ''}`} data-testid="zone-current-area">
            {text('current.area')}: {formatNumber(area)} km²
          </span>
          {tooLarge && (
            <p className="pl-zone-error" role="alert">
              {text('current.tooLarge', { limit: MAX_ZONE_AREA_KM2 })}
            </p>
          )}
          <Input
            size="sm"
            placeholder={text('current.name')}
            aria-label={text('current.name')}
            value={name}
            maxLength={120}
            onChange={(e) => type({ name: e.target.value })}
          />
          <TextArea
            className="tw-py-1.5"
            rows={2}
            placeholder={text('current.note')}
            aria-label={text('current.note')}
            value={note}
            onChange={(e) => type({ note: e.target.value })}
          />
        </>
      )}
      <div className="pl-zone-row">
        <Button
          variant="primary"
          size="sm"
          disabled={!ring || tooLarge || saving}
          onClick={() => void save()}
        >
          {text('current.save')}
        </Button>
        <Button size="sm" onClick={clear}>
          {text('current.clear')}
        </Button>
      </div>
    </section>
  );
}

// The chat's choice of no zone; zone ids are never blank.
const NO_ZONE = ' ';

export function ZoneDrawer({ map }: { map: MapLibreMap | null }) {
  const language = useLanguage();
  const text = zoneTextOf(language);
  const kitText = useKitText();
  const open = useMapStore((s) => s.openPolygonDrawer);
  const [tab, setTab] = useState<'zones' | 'chat'>('zones');
  const [zones, setZones] = useState<SavedZone[]>([]);
  const [loading, setLoading] = useState(false);
  // The last load failed: the zones listed (and drawn) are those loaded before, if any.
  const [loadFailed, setLoadFailed] = useState(false);
  const [summaryLoading, setSummaryLoading] = useState<Set<string>>(new Set());
  const [asking, setAsking] = useState<Set<string>>(new Set());
  const [selectedId, setSelectedId] = useState<string | null>(null);
  const zoneFieldId = useId();
  const [dialog, setDialog] = useState<{ open: boolean; zoneName: string; summary: ZoneSummary | null }>({
    open: false,
    zoneName: '',
    summary: null,
  });
  const [messages, setMessages] = useState<ChatMessage[]>(() => [
    chatMessage('assistant', text('chat.welcome')),
  ]);
  const [input, setInput] = useState('');
  const [thinking, setThinking] = useState(false);
  const listRef = useRef<HTMLOListElement>(null);
  const latest = useRef(0);

  useZoneLayers(map, zones, selectedId);

  // `quiet`: a failure is said in the list alone, after the failure of a save said its own.
  const load: Reload = async ({ quiet = false } = {}) => {
    const request = ++latest.current;
    setLoading(true);
    try {
      const list = readZones(await listSavedZones());
      if (request !== latest.current) return list;
      setZones((before) => {
        const summaries = new Map(before.map((z) => [z.id, z.latestSummary]));
        return list.map((z) => ({ ...z, latestSummary: summaries.get(z.id) }));
      });
      setSelectedId((current) =>
        current !== null && list.some((z) => z.id === current) ? current : (list[0]?.id ?? null),
      );
      setLoadFailed(false);
      return list;
    } catch (error) {
      if (request !== latest.current) return null;
      setLoadFailed(true);
      if (!quiet) notify.error((l) => errorMessage(error, zoneTextOf(l)('error.load'), l));
      return null;
    } finally {
      if (request === latest.current) setLoading(false);
    }
  };

  useEffect(() => {
    if (open) void load();
    // Reloaded on every opening only.
  }, [open]);

  useEffect(() => {
    const list = listRef.current;
    if (list) list.scrollTop = list.scrollHeight;
  }, [messages, tab]);

  const mark = (set: typeof setAsking, id: string, on: boolean) =>
    set((before) => {
      const next = new Set(before);
      if (on) next.add(id);
      else next.delete(id);
      return next;
    });

  const showSummary = async (zone: SavedZone) => {
    mark(setSummaryLoading, zone.id, true);
    try {
      const summary = (await zoneSummary({ zone })) as ZoneSummary;
      setZones((before) => before.map((z) => (z.id === zone.id ? { ...z, latestSummary: summary } : z)));
      setDialog({ open: true, zoneName: zone.name || '--', summary });
    } catch (error) {
      if (zone.latestSummary)
        setDialog({ open: true, zoneName: zone.name || '--', summary: zone.latestSummary });
      // The host's own words, or the link's: never a filter's JSON taken for the host's.
      else notify.error((l) => summaryFailureText(error, l));
    } finally {
      mark(setSummaryLoading, zone.id, false);
    }
  };

  const archive = async (zone: SavedZone) => {
    try {
      await deleteSavedZone(zone.id);
      notify.success((l) => zoneTextOf(l)('deleted.ok'));
      void load();
    } catch (error) {
      notify.error((l) => errorMessage(error, zoneTextOf(l)('error.delete'), l));
    }
  };

  const ask = (question: string, zone: SavedZone | null) => {
    const ring = zone ? zoneRing(zone) : null;
    askAssistant({
      question: question.trim() || text('prompt.zone'),
      zone: zone && ring ? { id: zone.id || null, name: zone.name ?? null, ring } : null,
    });
    useMapStore.getState().setOpenPolygonDrawer(false);
    setMessages((before) => [...before, chatMessage('assistant', text('chat.handoff'))]);
    setThinking(false);
  };

  const askAboutZone = (zone: SavedZone) => {
    setSelectedId(zone.id);
    setTab('chat');
    const question = text('prompt.default');
    setMessages((before) => [...before, chatMessage('user', question)]);
    setThinking(true);
    mark(setAsking, zone.id, true);
    try {
      ask(question, zone);
    } finally {
      mark(setAsking, zone.id, false);
    }
  };

  const send = () => {
    const question = input.trim();
    if (!question) return;
    setInput('');
    setMessages((before) => [...before, chatMessage('user', question)]);
    setThinking(true);
    ask(question, zones.find((z) => z.id === selectedId) ?? null);
  };

  return (
    <>
      <aside
        className="pl-zone-drawer"
        hidden={!open}
        aria-label={text('drawer.title')}
        data-testid="zone-drawer"
      >
        <header className="pl-zone-drawer-head">
          <h2>{text('drawer.title')}</h2>
          <button
            type="button"
            className="pl-zone-close"
            aria-label={kitText('close')}
            onClick={() => useMapStore.getState().setOpenPolygonDrawer(false)}
          >
            <X size={18} aria-hidden />
          </button>
        </header>
        <Tabs value={tab} onValueChange={setTab} className="tw-flex tw-min-h-0 tw-flex-1 tw-flex-col">
          <TabList className="pl-zone-tabs tw-gap-0">
            {(['zones', 'chat'] as const).map((key) => (
              <Tab key={key} value={key} className="pl-zone-tab">
                {text(key === 'zones' ? 'tab.zones' : 'tab.chat')}
              </Tab>
            ))}
          </TabList>
          <TabPanel value="zones" className="pl-zone-body">
            <CurrentDrawing text={text} reload={load} />
            <section className="pl-zone-saved">
              <div className="pl-zone-row is-head">
                <h3>{text('saved.title')}</h3>
                <Button size="xs" onClick={() => void load()} aria-label={text('saved.refresh')}>
                  <SyncIcon spin={loading} className="tw-text-[14px]" />
                  {text('saved.refresh')}
                </Button>
              </div>
              {loadFailed && !loading && (
                <p className="pl-zone-error" role="status" data-testid="zone-list-failed">
                  {text(zones.length === 0 ? 'error.load' : 'saved.stale')}
                </p>
              )}
              {loading && zones.length === 0 ? (
                <LoadingIcon label={kitText('loading')} className="tw-text-[18px]" />
              ) : zones.length === 0 ? (
                !loadFailed && <p className="pl-zone-muted">{text('saved.empty')}</p>
              ) : (
                <ul className="pl-zone-cards" data-testid="zone-list">
                  {zones.map((zone) => (
                    <li
                      key={zone.id}
                      className={`pl-zone-card${zone.id === selectedId ? ' is-selected' : ''}`}
                      data-zone-id={zone.id}
                      onClick={() => setSelectedId(zone.id)}
                    >
                      <div className="pl-zone-row">
                        <strong className="pl-zone-card-name">{zone.name || '--'}</strong>
                        <span className="pl-zone-tag">{formatNumber(zoneAreaKm2(zone))} km²</span>
                      </div>
                      {zone.latestSummary && <p className="pl-zone-muted">{text('summary.ready')}</p>}
                      <div className="pl-zone-row">
                        <Button
                          size="xs"
                          disabled={summaryLoading.has(zone.id)}
                          onClick={(e) => {
                            e.stopPropagation();
                            void showSummary(zone);
                          }}
                        >
                          {text('action.summary')}
                        </Button>
                        <Button
                          size="xs"
                          disabled={asking.has(zone.id)}
                          onClick={(e) => {
                            e.stopPropagation();
                            askAboutZone(zone);
                          }}
                        >
                          AI
                        </Button>
                        <ConfirmPopover
                          title={text('delete.title')}
                          confirmText={text('delete.ok')}
                          cancelText={text('delete.cancel')}
                          danger
                          onConfirm={() => void archive(zone)}
                        >
                          <Button size="xs" variant="danger" onClick={(e) => e.stopPropagation()}>
                            {text('action.delete')}
                          </Button>
                        </ConfirmPopover>
                      </div>
                    </li>
                  ))}
                </ul>
              )}
            </section>
          </TabPanel>
          <TabPanel value="chat" className="pl-zone-body">
            <div className="pl-zone-label">
              <label htmlFor={zoneFieldId}>{text('chat.zone')}</label>
              <Select
                id={zoneFieldId}
                size="sm"
                value={selectedId ?? NO_ZONE}
                onValueChange={(id) => setSelectedId(id === NO_ZONE ? null : id)}
                options={[
                  { value: NO_ZONE, label: '—' },
                  ...zones.map((zone) => ({ value: zone.id, label: zone.name || '--' })),
                ]}
              />
            </div>
            <ol className="pl-zone-chat" ref={listRef}>
              {messages.map((message) => (
                <li key={message.id} className={`pl-zone-bubble is-${message.role}`}>
                  {message.text}
                </li>
              ))}
              {thinking && <li className="pl-zone-bubble is-assistant">{text('chat.thinking')}</li>}
            </ol>
            <div className="pl-zone-row">
              <Input
                size="sm"
                className="tw-min-w-0 tw-flex-1"
                placeholder={text('chat.placeholder')}
                aria-label={text('chat.placeholder')}
                value={input}
                onChange={(e) => setInput(e.target.value)}
                onKeyDown={(e) => {
                  if (e.key === 'Enter' && !e.nativeEvent.isComposing) send();
                }}
              />
              <Button variant="primary" size="sm" disabled={!input.trim()} onClick={send}>
                {text('chat.send')}
              </Button>
            </div>
          </TabPanel>
        </Tabs>
      </aside>
      <ZoneSummaryDialog
        open={dialog.open}
        zoneName={dialog.zoneName}
        summary={dialog.summary}
        text={text}
        onClose={() => setDialog((d) => ({ ...d, open: false }))}
      />
    </>
  );
}
