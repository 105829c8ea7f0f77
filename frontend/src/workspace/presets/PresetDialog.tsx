// Saving what is on the map as a preset, or renaming one of the fisher's presets.
import { useEffect, useRef, useState } from 'react';

import { Input } from '../../ui/Input';
import { useLanguage } from '../../i18n/LocaleProvider';
import { presetName as oceanPresetName } from '../../map/ocean/stack/presets';
import { useOceanStackStore, withoutUid } from '../../map/ocean/stack/stackStore';
import { Button } from '../../ui/Button';
import { Checkbox } from '../../ui/Checkbox';
import { Dialog } from '../../ui/Dialog';
import { notify } from '../../ui/notify';
import { captureWorkspace } from '../setup/workspaceSetups';
import { getUi } from '../workspaceUi';
import { MAX_PRESET_NAME, presetName } from './presetStorage';
import {
  addPreset,
  renamePreset,
  setPresetDialog,
  useWorkspacePresets,
  type PresetDialog as DialogState,
} from './presetStore';
import { presetText } from './presetTexts';

function startingName(dialog: DialogState, count: number, language: ReturnType<typeof useLanguage>): string {
  if (dialog.mode === 'save') return presetText('nameDefault', language, { n: count + 1 });
  if (dialog.kind === 'ocean') {
    const preset = useOceanStackStore.getState().userPresets.find((p) => p.id === dialog.id);
    return preset ? oceanPresetName(preset, language) : '';
  }
  return useWorkspacePresets.getState().presets.find((p) => p.id === dialog.id)?.name ?? '';
}

function summaryOf(language: ReturnType<typeof useLanguage>): string {
  try {
    const { stack, species, weather } = captureWorkspace();
    const base = presetText('saveSummary', language, { s: stack.length, f: species.length });
    return weather.length > 0
      ? base + presetText('saveSummaryWeather', language, { w: weather.length })
      : base;
  } catch {
    return '';
  }
}

function save(name: string, includeLayout: boolean): void {
  const { stack, depth, species, weather, closures } = captureWorkspace();
  addPreset({
    name,
    ocean: depth === undefined ? { layers: stack.map(withoutUid) } : { layers: stack.map(withoutUid), depth },
    species,
    weather,
    ...(closures === null ? {} : { closures }),
    ...(includeLayout ? { ui: getUi() } : {}),
  });
}

export function PresetDialog() {
  const language = useLanguage();
  const dialog = useWorkspacePresets((s) => s.dialog);
  const count = useWorkspacePresets((s) => s.presets.length);
  const [name, setName] = useState('');
  const [includeLayout, setIncludeLayout] = useState(false);
  const input = useRef<HTMLInputElement>(null);
  const text = (key: Parameters<typeof presetText>[0], values: Record<string, string | number> = {}) =>
    presetText(key, language, values);

  useEffect(() => {
    if (!dialog) return;
    const proposed = startingName(dialog, count, language);
    setName(proposed);
    setIncludeLayout(dialog.mode === 'save' && dialog.includeLayout);
    // The proposed name is selected so that typing replaces it; but a frame can come late
    // on a busy chart, and a user who has begun to type keeps what they typed.
    requestAnimationFrame(() => {
      if (input.current?.value === proposed) input.current.select();
    });
  }, [dialog]); // eslint-disable-line react-hooks/exhaustive-deps

  if (!dialog) return null;
  const trimmed = presetName(name);
  const close = () => setPresetDialog(null);
  const submit = () => {
    if (trimmed === '') return;
    if (dialog.mode === 'save') {
      save(trimmed, includeLayout);
      notify.success((language) => presetText('saved', language, { name: trimmed }));
    } else {
      if (dialog.kind === 'ocean') useOceanStackStore.getState().renameUserPreset(dialog.id, trimmed);
      else renamePreset(dialog.id, trimmed);
      notify.success((language) => presetText('renamed', language, { name: trimmed }));
    }
    close();
  };

  return (
    <Dialog
      open
      onOpenChange={(open) => !open && close()}
      title={text(dialog.mode === 'save' ? 'saveTitle' : 'renameTitle')}
      width={400}
      className="wsf-dialog"
      footer={
        <>
          <Button onClick={close}>{text('cancel')}</Button>
          <Button variant="primary" disabled={trimmed === ''} onClick={submit}>
            {text('save')}
          </Button>
        </>
      }
    >
      <label className="wsf-field">
        <span>{text('nameLabel')}</span>
        <Input
          ref={input}
          size="md"
          autoFocus
          value={name}
          maxLength={MAX_PRESET_NAME}
          onChange={(event) => setName(event.target.value)}
          onKeyDown={(event) => {
            if (event.key === 'Enter') submit();
          }}
        />
      </label>
      {dialog.mode === 'save' && (
        <>
          <Checkbox className="wsf-check" checked={includeLayout} onCheckedChange={setIncludeLayout}>
            {text('includeLayout')}
          </Checkbox>
          <p className="wsf-summary">{summaryOf(language)}</p>
        </>
      )}
    </Dialog>
  );
}
