// The preset picker at the top of the left layer bar and its menu: built-in presets by
// trade, the sea layer sets, the fisher's own, and one recommendation on top.
import {
  Bookmark,
  ChevronDown,
  CloudRain,
  Layers,
  Pencil,
  ShieldAlert,
  SlidersHorizontal,
  Trash2,
} from 'lucide-react';
import { forwardRef, useEffect, useRef, useState, type CSSProperties, type ReactNode } from 'react';
import { createPortal } from 'react-dom';

import { useLanguage } from '../../i18n/LocaleProvider';
import type { Language } from '../../i18n/locale';
import { railSpecies, speciesName } from '../../map/fish/species';
import { useMapStore } from '../../map/mapStore';
import { layerThumbnail } from '../../map/ocean/addLayer/thumbnails';
import { BUILT_IN_PRESETS, presetName as oceanPresetName } from '../../map/ocean/stack/presets';
import { useOceanStackStore } from '../../map/ocean/stack/stackStore';
import { confirmDialog } from '../../ui/confirmDialog';
import { notify } from '../../ui/notify';
import { Spinner } from '../../ui/Spinner';
import { setPanels } from '../panels';
import { presetOnScreen } from '../suggestions/suggestionRules';
import { runSuggestionAction, useSuggestions } from '../suggestions/suggestionStore';
import { shortDay } from '../suggestions/ruleCards';
import { useWorkspaceUi } from '../workspaceUi';
import { applyPresetWithNotice, presetSpecOf } from './applyPresets';
import {
  BUILT_IN_WORKSPACE_PRESETS,
  builtInWorkspacePreset,
  speciesPresetOf,
  type PresetPicture,
} from './builtInPresets';
import type { PresetRef, SavedWorkspacePreset } from './presetStorage';
import {
  deletePreset,
  setCurrentPreset,
  setPresetDialog,
  setPresetMenuOpen,
  useWorkspacePresets,
} from './presetStore';
import {
  PRESET_NAMES,
  presetDescription,
  presetDisplayName,
  presetText,
  runningSpeciesName,
  type PresetTextKey,
} from './presetTexts';
import { useApplyRunning, usePresetHead } from './usePresetHead';
import { planMapSetup } from '../setup/planMapSetup';
import { planContextNow } from '../setup/workspaceSetups';
import './presets.css';

type Text = (key: PresetTextKey, values?: Record<string, string | number>) => string;

function useText(): Text {
  const language = useLanguage();
  return (key, values = {}) => presetText(key, language, values);
}

export function displayName(ref: PresetRef, language: Language): string {
  if (ref.kind === 'ocean') {
    const preset =
      BUILT_IN_PRESETS.find((p) => p.id === ref.id) ??
      useOceanStackStore.getState().userPresets.find((p) => p.id === ref.id);
    return preset ? oceanPresetName(preset, language) : ref.id;
  }
  if (PRESET_NAMES[ref.id]) return presetDisplayName(ref.id, language);
  return useWorkspacePresets.getState().presets.find((p) => p.id === ref.id)?.name ?? ref.id;
}

function Picture({ picture, size = 28 }: { picture: PresetPicture | 'layers' | 'saved'; size?: number }) {
  if (picture === 'layers') return <Layers size={size * 0.64} aria-hidden className="wsf-picture-icon" />;
  if (picture === 'saved') return <Bookmark size={size * 0.64} aria-hidden className="wsf-picture-icon" />;
  if ('icon' in picture) {
    const Icon = picture.icon === 'cloud-rain' ? CloudRain : ShieldAlert;
    return <Icon size={size * 0.64} aria-hidden className="wsf-picture-icon" />;
  }
  const species = railSpecies(picture.species);
  return species ? (
    <img src={species.picture} alt="" width={size} height={size} className="wsf-picture" draggable={false} />
  ) : (
    <Layers size={size * 0.64} aria-hidden className="wsf-picture-icon" />
  );
}

// A sea layer set shows the picture of its first layer.
function OceanPresetPicture({ layerId }: { layerId: string | undefined }) {
  const source = layerId ? layerThumbnail(layerId) : undefined;
  return source ? (
    <img src={source} alt="" width={22} height={22} className="wsf-picture" draggable={false} />
  ) : (
    <Picture picture="layers" size={22} />
  );
}

function pictureOf(ref: PresetRef | undefined): PresetPicture | 'layers' | 'saved' {
  if (!ref) return 'layers';
  if (ref.kind === 'ocean') return 'layers';
  return builtInWorkspacePreset(ref.id)?.picture ?? 'saved';
}

// Closes the menu on Escape and on a press outside it and its button.
function useDismiss(open: boolean, inside: React.RefObject<HTMLElement>[]): void {
  useEffect(() => {
    if (!open) return;
    const onDown = (event: PointerEvent) => {
      if (inside.some((ref) => ref.current?.contains(event.target as Node))) return;
      setPresetMenuOpen(false);
    };
    const onKey = (event: KeyboardEvent) => event.key === 'Escape' && setPresetMenuOpen(false);
    document.addEventListener('pointerdown', onDown, true);
    document.addEventListener('keydown', onKey);
    return () => {
      document.removeEventListener('pointerdown', onDown, true);
      document.removeEventListener('keydown', onKey);
    };
  }, [open, inside]);
}

function pick(ref: PresetRef): void {
  setPresetMenuOpen(false);
  void applyPresetWithNotice(ref);
}

async function remove(ref: PresetRef, name: string, text: Text): Promise<void> {
  const confirmed = await confirmDialog({
    title: text('deleteConfirm', { name }),
    description: text('deleteHint'),
    confirmText: text('remove'),
    cancelText: text('cancel'),
    danger: true,
  });
  if (!confirmed) return;
  if (ref.kind === 'workspace') {
    deletePreset(ref.id);
  } else {
    useOceanStackStore.getState().deleteUserPreset(ref.id);
    const { current } = useWorkspacePresets.getState();
    if (current?.kind === 'ocean' && current.id === ref.id) setCurrentPreset(undefined, false);
  }
  notify.success((language) => presetText('deleted', language, { name }));
}

function Row({
  refOf,
  picture,
  name,
  description,
  current,
  busy,
  editable,
  compact,
}: {
  refOf: PresetRef;
  picture: ReactNode;
  name: string;
  description?: string;
  current: boolean;
  busy: boolean;
  editable?: boolean;
  compact?: boolean;
}) {
  const text = useText();
  return (
    <li className={`wsf-row${current ? ' is-current' : ''}${compact ? ' is-compact' : ''}`}>
      <button
        type="button"
        className="wsf-row-main"
        disabled={busy}
        aria-current={current ? 'true' : undefined}
        onClick={() => pick(refOf)}
      >
        <span className="wsf-row-picture">{picture}</span>
        <span className="wsf-row-text">
          <span className="wsf-row-name">
            <span className="wsf-name-text">{name}</span>
          </span>
          {description && <span className="wsf-row-description">{description}</span>}
        </span>
      </button>
      {editable && (
        <span className="wsf-row-tools">
          <button
            type="button"
            className="wsf-icon-button"
            aria-label={`${text('rename')}: ${name}`}
            title={`${text('rename')}: ${name}`}
            onClick={() => {
              setPresetMenuOpen(false);
              setPresetDialog({ mode: 'rename', kind: refOf.kind, id: refOf.id });
            }}
          >
            <Pencil size={13} aria-hidden />
          </button>
          <button
            type="button"
            className="wsf-icon-button"
            aria-label={`${text('remove')}: ${name}`}
            title={`${text('remove')}: ${name}`}
            onClick={() => void remove(refOf, name, text)}
          >
            <Trash2 size={13} aria-hidden />
          </button>
        </span>
      )}
    </li>
  );
}

function Recommendation({ busy }: { busy: boolean }) {
  const text = useText();
  const language = useLanguage();
  const cards = useSuggestions((s) => s.list);
  const species = useMapStore((s) => s.activeFishLayerIds);
  const { current, chosen } = useWorkspacePresets();
  const stack = useOceanStackStore((s) => s.stack);

  const ai = cards.find((c) => c.source === 'ai');
  if (ai) {
    const action = ai.actions.find((a) => a.primary) ?? ai.actions[0];
    return (
      <div className="wsf-recommend is-ai">
        <strong>{text('forYou')}</strong>
        <span className="wsf-recommend-title">{ai.title}</span>
        {ai.body && <span>{ai.body}</span>}
        {action && (
          <button
            type="button"
            className="wsf-recommend-action"
            disabled={busy}
            onClick={() => void runSuggestionAction(ai, action)}
          >
            {action.label}
          </button>
        )}
      </div>
    );
  }
  const last = species[species.length - 1];
  const preset = last ? speciesPresetOf(last) : undefined;
  if (last && preset && !(current?.kind === 'workspace' && current.id === preset.id)) {
    let entries: { layerId: string; presentation: string }[] = [];
    try {
      entries =
        planMapSetup(presetSpecOf({ kind: 'workspace', id: preset.id }) ?? {}, planContextNow()).ocean
          ?.entries ?? [];
    } catch {
      entries = [];
    }
    if (entries.length > 0 && !presetOnScreen(entries, stack)) {
      const ref: PresetRef = { kind: 'workspace', id: preset.id };
      return (
        <div className="wsf-recommend">
          <span>
            {text('menuSpeciesBody', {
              species: runningSpeciesName(speciesName(last, language), language),
              preset: displayName(ref, language),
            })}
          </span>
          <button type="button" className="wsf-recommend-action" disabled={busy} onClick={() => pick(ref)}>
            {text('usePreset')}
          </button>
        </div>
      );
    }
  }
  if (!chosen) return <div className="wsf-recommend">{text('menuFirstRunBody')}</div>;
  return null;
}

function savedDescription(preset: SavedWorkspacePreset, language: Language, text: Text): string {
  const n = preset.ocean.layers.length + preset.weather.length;
  const day = new Date(preset.savedAt);
  const iso = `${day.getFullYear()}-${day.getMonth() + 1}-${day.getDate()}`;
  const meta = text('savedMeta', { date: shortDay(iso, language), n });
  return preset.ui ? `${meta} · ${text('withLayout')}` : meta;
}

// The menu floats over the chart beside its button, so the narrow left bar does not
// clip it.
function menuPosition(anchor: HTMLElement | null, side: 'below' | 'right'): CSSProperties {
  const box = anchor?.getBoundingClientRect();
  if (!box) return {};
  return side === 'below' ? { top: box.bottom + 8, left: box.left } : { top: box.top, left: box.right + 8 };
}

const PresetMenu = forwardRef<HTMLDivElement, { side: 'below' | 'right'; anchor: HTMLElement | null }>(
  function PresetMenu({ side, anchor }, ref) {
    const text = useText();
    const language = useLanguage();
    const { presets, current, applying } = useWorkspacePresets();
    const userOcean = useOceanStackStore((s) => s.userPresets);
    const running = useApplyRunning();
    const [seaOpen, setSeaOpen] = useState(current?.kind === 'ocean');
    const isCurrent = (ref: PresetRef) => current?.kind === ref.kind && current.id === ref.id;
    const busy = (id: string) => running || applying === id;
    const oceanPresets = [...BUILT_IN_PRESETS, ...userOcean];

    return (
      <div
        ref={ref}
        className="wsf-menu"
        style={menuPosition(anchor, side)}
        role="dialog"
        aria-label={text('presets')}
      >
        <header className="wsf-menu-head">
          <strong>{text('presets')}</strong>
          <span>{text('presetsHint')}</span>
        </header>
        <Recommendation busy={running} />
        <h4 className="wsf-menu-label">{text('builtIn')}</h4>
        <ul className="wsf-rows">
          {BUILT_IN_WORKSPACE_PRESETS.map((preset) => {
            const ref: PresetRef = { kind: 'workspace', id: preset.id };
            return (
              <Row
                key={preset.id}
                refOf={ref}
                picture={<Picture picture={preset.picture} />}
                name={displayName(ref, language)}
                description={presetDescription(preset.id, language)}
                current={isCurrent(ref)}
                busy={busy(preset.id)}
              />
            );
          })}
        </ul>
        <button
          type="button"
          className="wsf-menu-section"
          aria-expanded={seaOpen}
          onClick={() => setSeaOpen(!seaOpen)}
        >
          <ChevronDown size={14} aria-hidden className={seaOpen ? '' : 'is-closed'} />
          {text('seaSets')}
          <span className="wsf-count">{oceanPresets.length}</span>
        </button>
        {seaOpen && (
          <ul className="wsf-rows">
            {oceanPresets.map((preset) => {
              const ref: PresetRef = { kind: 'ocean', id: preset.id };
              return (
                <Row
                  key={preset.id}
                  refOf={ref}
                  picture={<OceanPresetPicture layerId={preset.layers[0]?.layerId} />}
                  name={oceanPresetName(preset, language)}
                  current={isCurrent(ref)}
                  busy={busy(preset.id)}
                  editable={!preset.builtIn}
                  compact
                />
              );
            })}
          </ul>
        )}
        {presets.length > 0 && (
          <>
            <h4 className="wsf-menu-label">{text('yours')}</h4>
            <ul className="wsf-rows">
              {[...presets].reverse().map((preset) => {
                const ref: PresetRef = { kind: 'workspace', id: preset.id };
                return (
                  <Row
                    key={preset.id}
                    refOf={ref}
                    picture={<Picture picture="saved" />}
                    name={preset.name}
                    description={savedDescription(preset, language, text)}
                    current={isCurrent(ref)}
                    busy={busy(preset.id)}
                    editable
                  />
                );
              })}
            </ul>
          </>
        )}
        <footer className="wsf-menu-foot">
          <button
            type="button"
            className="wsf-save-current"
            onClick={() => {
              setPresetMenuOpen(false);
              setPresetDialog({ mode: 'save', includeLayout: false });
            }}
          >
            {text('saveCurrent')}
          </button>
        </footer>
      </div>
    );
  },
);

export function PresetPicker() {
  const text = useText();
  const language = useLanguage();
  const left = useWorkspaceUi((ui) => ui.left);
  const { menuOpen, applying } = useWorkspacePresets();
  const { shown, edited, layers, species } = usePresetHead();
  const button = useRef<HTMLButtonElement>(null);
  const menu = useRef<HTMLDivElement>(null);
  useDismiss(menuOpen, [button, menu]);
  const menuPortal = (side: 'below' | 'right') =>
    menuOpen && createPortal(<PresetMenu ref={menu} side={side} anchor={button.current} />, document.body);

  const name = shown ? displayName(shown, language) : text('noPreset');
  const counts = text('counts', { layers, species });
  const label = `${text('presets')}: ${name}${edited ? ` (${text('edited')})` : ''} · ${counts}`;
  const customise = (
    <button
      type="button"
      className="wsf-icon-button"
      aria-label={text('customise')}
      title={text('customise')}
      onClick={() => {
        setPresetMenuOpen(false);
        setPanels({ customiseOpen: true });
      }}
    >
      <SlidersHorizontal size={15} aria-hidden />
    </button>
  );

  if (left === 'icons') {
    return (
      <div className="wsf-head is-icons">
        {customise}
        <button
          ref={button}
          type="button"
          className="wsf-picker-icon"
          aria-label={label}
          title={label}
          aria-expanded={menuOpen}
          onClick={() => setPresetMenuOpen(!menuOpen)}
        >
          {applying ? <Spinner size={16} /> : <Picture picture={pictureOf(shown)} size={24} />}
        </button>
        {menuPortal('right')}
      </div>
    );
  }
  return (
    <div className="wsf-head">
      <div className="wsf-head-line">
        <span className="wsf-head-label">{text('presets')}</span>
        {customise}
      </div>
      <button
        ref={button}
        type="button"
        className="wsf-picker"
        aria-label={label}
        title={label}
        aria-expanded={menuOpen}
        onClick={() => setPresetMenuOpen(!menuOpen)}
      >
        <span className="wsf-row-picture">
          {applying ? <Spinner size={16} /> : <Picture picture={pictureOf(shown)} />}
        </span>
        <span className="wsf-row-text">
          <span className="wsf-row-name">
            <span className="wsf-name-text">{name}</span>
            {edited && <span className="wsf-edited">{text('edited')}</span>}
          </span>
          <span className="wsf-row-description">{counts}</span>
        </span>
        <ChevronDown size={14} aria-hidden />
      </button>
      {menuPortal('below')}
    </div>
  );
}
