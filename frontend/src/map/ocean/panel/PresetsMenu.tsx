// The presets button and menu: the nine built-in presets, the user's own, and saving,
// renaming and deleting those.
import * as Menu from '@radix-ui/react-dropdown-menu';
import { Check, ChevronDown, ChevronRight } from 'lucide-react';
import { useState } from 'react';

import { Input } from '../../../ui/Input';
import { labelled } from '../../../i18n/numbers';
import { Button } from '../../../ui/Button';
import { Dialog } from '../../../ui/Dialog';
import {
  applyOceanPreset,
  BUILT_IN_PRESETS,
  findOceanPreset,
  isPresetModified,
  missingLayerCount,
  type OceanPreset,
  presetName,
} from '../stack/presets';
import { useOceanStackStore } from '../stack/stackStore';
import { oceanText } from '../texts';
import { useOcean } from './context';

export const PRESET_NAME_MAX = 60;

type Naming = { mode: 'save' } | { mode: 'rename'; preset: OceanPreset };

function NameDialog({ naming, onClose }: { naming: Naming; onClose(): void }) {
  const { s, msg } = useOcean();
  const count = useOceanStackStore((st) => st.userPresets.length);
  const [name, setName] = useState(
    naming.mode === 'rename' ? naming.preset.name : oceanText(s, 'presetNameDefault', { n: count + 1 }),
  );
  const submit = () => {
    const trimmed = name.trim();
    if (!trimmed) return;
    const store = useOceanStackStore.getState();
    if (naming.mode === 'save') {
      const preset = store.saveUserPreset(trimmed);
      msg.success(oceanText(s, 'presetSaved', { name: preset.name }));
    } else {
      store.renameUserPreset(naming.preset.id, trimmed);
      msg.success(oceanText(s, 'presetRenamed', { name: trimmed }));
    }
    onClose();
  };
  return (
    <Dialog
      open
      onOpenChange={(open) => !open && onClose()}
      title={naming.mode === 'save' ? s.presetNameTitle : s.presetRenameTitle}
      width={400}
      footer={
        <>
          <Button onClick={onClose}>{s.cancel}</Button>
          <Button variant="primary" disabled={!name.trim()} onClick={submit}>
            {s.save}
          </Button>
        </>
      }
    >
      <label className="sv-ocean-name-field">
        <span>{s.presetNameLabel}</span>
        <Input
          size="md"
          autoFocus
          value={name}
          maxLength={PRESET_NAME_MAX}
          onChange={(e) => setName(e.target.value)}
          onKeyDown={(e) => e.key === 'Enter' && submit()}
        />
      </label>
    </Dialog>
  );
}

const ITEM = 'sv-ocean-menu-item';

export function PresetsMenu() {
  const { s, lang, catalog, msg } = useOcean();
  const stack = useOceanStackStore((st) => st.stack);
  const depth = useOceanStackStore((st) => st.depth);
  const lastPresetId = useOceanStackStore((st) => st.lastPresetId);
  const userPresets = useOceanStackStore((st) => st.userPresets);
  const [naming, setNaming] = useState<Naming | null>(null);
  const current = findOceanPreset(lastPresetId);
  const modified = current ? isPresetModified(current, catalog, stack, depth) : false;

  const apply = (preset: OceanPreset) => {
    const skipped = applyOceanPreset(preset, catalog);
    const name = presetName(preset, lang);
    msg.success(
      skipped
        ? oceanText(s, 'presetAppliedSkipped', { name, n: skipped })
        : oceanText(s, 'presetApplied', { name }),
    );
  };
  const remove = (preset: OceanPreset) => {
    useOceanStackStore.getState().deleteUserPreset(preset.id);
    msg.success(oceanText(s, 'presetDeleted', { name: preset.name }));
  };
  const entry = (preset: OceanPreset) => {
    const missing = missingLayerCount(preset, catalog);
    return (
      <Menu.Item key={preset.id} className={ITEM} onSelect={() => apply(preset)}>
        <span className="sv-ocean-menu-check">
          {preset.id === lastPresetId && <Check size={13} aria-hidden />}
        </span>
        <span className="sv-ocean-menu-name">{presetName(preset, lang)}</span>
        {missing > 0 && (
          <span className="sv-ocean-menu-note">{oceanText(s, 'presetMissing', { n: missing })}</span>
        )}
      </Menu.Item>
    );
  };
  const subMenu = (label: string, act: (preset: OceanPreset) => void) => (
    <Menu.Sub>
      <Menu.SubTrigger className={ITEM}>
        {label}
        <ChevronRight size={13} aria-hidden className="sv-ocean-menu-end" />
      </Menu.SubTrigger>
      <Menu.Portal>
        <Menu.SubContent className="sv-ocean-menu is-radix">
          {userPresets.map((preset) => (
            <Menu.Item key={preset.id} className={ITEM} onSelect={() => act(preset)}>
              {preset.name}
            </Menu.Item>
          ))}
        </Menu.SubContent>
      </Menu.Portal>
    </Menu.Sub>
  );

  return (
    <>
      <Menu.Root modal={false}>
        <Menu.Trigger asChild>
          <button type="button" className="sv-ocean-presets-button">
            <span className="sv-ocean-presets-text">
              {labelled(s.presets, current ? presetName(current, lang) : s.presetPlaceholder, lang)}
            </span>
            {modified && <span className="sv-ocean-modified">{s.modified}</span>}
            <ChevronDown size={13} aria-hidden />
          </button>
        </Menu.Trigger>
        <Menu.Portal>
          <Menu.Content align="start" sideOffset={4} className="sv-ocean-menu is-radix">
            <Menu.Label className="sv-ocean-menu-label">{s.builtInPresets}</Menu.Label>
            {BUILT_IN_PRESETS.map(entry)}
            {userPresets.length > 0 && (
              <>
                <Menu.Separator className="sv-ocean-menu-separator" />
                <Menu.Label className="sv-ocean-menu-label">{s.userPresets}</Menu.Label>
                {userPresets.map(entry)}
              </>
            )}
            <Menu.Separator className="sv-ocean-menu-separator" />
            <Menu.Item className={ITEM} onSelect={() => setNaming({ mode: 'save' })}>
              {s.savePreset}
            </Menu.Item>
            {userPresets.length > 0 &&
              subMenu(s.renamePreset, (preset) => setNaming({ mode: 'rename', preset }))}
            {userPresets.length > 0 && subMenu(s.deletePreset, remove)}
          </Menu.Content>
        </Menu.Portal>
      </Menu.Root>
      {naming && <NameDialog naming={naming} onClose={() => setNaming(null)} />}
    </>
  );
}
