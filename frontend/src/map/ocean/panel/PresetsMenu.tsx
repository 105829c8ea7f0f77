// The presets button and menu: the nine built-in presets, the user's own, and saving,
// renaming and deleting those.
import { useState, type ReactNode } from 'react';

import { Input } from '../../../ui/Input';
import { labelled } from '../../../i18n/numbers';
import { Button } from '../../../ui/Button';
import { Dialog } from '../../../ui/Dialog';
import {
  DropdownMenu,
  MenuItem,
  MenuLabel,
  MenuRadioGroup,
  MenuSeparator,
  MenuSub,
} from '../../../ui/DropdownMenu';
import { CaretDownIcon, DeleteIcon, EditIcon, SaveIcon } from '../../../ui/icons';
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
import { OCEAN_TEXTS, oceanText } from '../texts';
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
      msg.success((l) => oceanText(OCEAN_TEXTS[l], 'presetSaved', { name: preset.name }));
    } else {
      store.renameUserPreset(naming.preset.id, trimmed);
      msg.success((l) => oceanText(OCEAN_TEXTS[l], 'presetRenamed', { name: trimmed }));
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

export function PresetsMenu() {
  const { s, lang, catalog, msg } = useOcean();
  const stack = useOceanStackStore((st) => st.stack);
  const depth = useOceanStackStore((st) => st.depth);
  const lastPresetId = useOceanStackStore((st) => st.lastPresetId);
  const userPresets = useOceanStackStore((st) => st.userPresets);
  const [naming, setNaming] = useState<Naming | null>(null);
  const current = findOceanPreset(lastPresetId);
  const modified = current ? isPresetModified(current, catalog, stack, depth) : false;

  // Choosing the current preset again applies it again: that undoes the edits.
  const apply = (id: string) => {
    const preset = findOceanPreset(id);
    if (!preset) return;
    const skipped = applyOceanPreset(preset, catalog);
    msg.success((l) => {
      const name = presetName(preset, l);
      return skipped
        ? oceanText(OCEAN_TEXTS[l], 'presetAppliedSkipped', { name, n: skipped })
        : oceanText(OCEAN_TEXTS[l], 'presetApplied', { name });
    });
  };
  const remove = (preset: OceanPreset) => {
    useOceanStackStore.getState().deleteUserPreset(preset.id);
    msg.success((l) => oceanText(OCEAN_TEXTS[l], 'presetDeleted', { name: preset.name }));
  };
  const choices = (presets: readonly OceanPreset[]) => (
    <MenuRadioGroup
      value={lastPresetId ?? ''}
      onValueChange={apply}
      options={presets.map((preset) => {
        const missing = missingLayerCount(preset, catalog);
        return {
          value: preset.id,
          // The note under the name, so a long name keeps the menu's width.
          label: (
            <span className="tw-flex tw-min-w-0 tw-flex-col">
              <span>{presetName(preset, lang)}</span>
              {missing > 0 && (
                <span className="tw-text-[11px] tw-text-yellow-400">
                  {oceanText(s, 'presetMissing', { n: missing })}
                </span>
              )}
            </span>
          ),
        };
      })}
    />
  );
  const subMenu = (label: string, icon: ReactNode, act: (preset: OceanPreset) => void, danger = false) => (
    <MenuSub label={label} icon={icon}>
      {userPresets.map((preset) => (
        <MenuItem key={preset.id} danger={danger} onSelect={() => act(preset)}>
          {preset.name}
        </MenuItem>
      ))}
    </MenuSub>
  );

  return (
    <>
      <DropdownMenu
        label={s.presets}
        className="tw-w-[280px] tw-text-[12.5px]"
        trigger={
          <button type="button" className="sv-ocean-presets-button">
            <span className="sv-ocean-presets-text">
              {labelled(s.presets, current ? presetName(current, lang) : s.presetPlaceholder, lang)}
            </span>
            {modified && <span className="sv-ocean-modified">{s.modified}</span>}
            <CaretDownIcon />
          </button>
        }
      >
        <MenuLabel>{s.builtInPresets}</MenuLabel>
        {choices(BUILT_IN_PRESETS)}
        {userPresets.length > 0 && (
          <>
            <MenuSeparator />
            <MenuLabel>{s.userPresets}</MenuLabel>
            {choices(userPresets)}
          </>
        )}
        <MenuSeparator />
        <MenuItem icon={<SaveIcon />} onSelect={() => setNaming({ mode: 'save' })}>
          {s.savePreset}
        </MenuItem>
        {userPresets.length > 0 &&
          subMenu(s.renamePreset, <EditIcon />, (preset) => setNaming({ mode: 'rename', preset }))}
        {userPresets.length > 0 && subMenu(s.deletePreset, <DeleteIcon />, remove, true)}
      </DropdownMenu>
      {naming && <NameDialog naming={naming} onClose={() => setNaming(null)} />}
    </>
  );
}
