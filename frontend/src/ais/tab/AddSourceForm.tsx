// The form that adds a source by hand. Its four checks run before anything is sent;
// the new source joins the configuration through the status store's save.
import { useEffect, useId, useState } from 'react';

import { Button } from '../../ui/Button';
import { Input } from '../../ui/Input';
import { Segmented } from '../../ui/Segmented';
import { Select } from '../../ui/Select';
import { useAisText } from '../aisLanguage';
import { aisErrorText } from '../errorText';
import { aisStatusStore, useAisStatus } from '../statusStore';
import type { SerialPortInfo, SourceKind } from '../types';
import { sourceFromForm, sourceLabel, START_FORM, switchKind, type SourceForm } from './linkRules';

const BAUDS = [0, 4800, 9600, 38400, 115200];
const KINDS: ReadonlyArray<{ kind: SourceKind; name: string }> = [
  { kind: 'udp', name: 'UDP' },
  { kind: 'tcp', name: 'TCP / WiFi' },
  { kind: 'serial', name: 'USB' },
  { kind: 'gpsd', name: 'gpsd' },
];
const NAME_LIMIT = 40;

export interface AddSourceFormProps {
  ports: SerialPortInfo[];
  // A detected port to fill in (a new object each time the user asks).
  prefill?: { path: string } | null;
  disabled?: boolean;
  onAdded: (label: string) => void;
}

export function AddSourceForm({ ports, prefill, disabled, onAdded }: AddSourceFormProps) {
  const text = useAisText();
  const id = useId();
  const [form, setForm] = useState<SourceForm>(START_FORM);
  const [error, setError] = useState<string | null>(null);
  const [busy, setBusy] = useState(false);

  useEffect(() => {
    if (prefill) setForm((current) => ({ ...switchKind(current, 'serial'), path: prefill.path }));
  }, [prefill]);

  const change = (patch: Partial<SourceForm>) => setForm((current) => ({ ...current, ...patch }));
  const usable = ports.filter((port) => port.kind !== 'bluetooth');

  async function submit(event: React.FormEvent) {
    event.preventDefault();
    setError(null);
    let config = useAisStatus.getState().config;
    if (!config) {
      config = await aisStatusStore.loadConfig();
      if (!config) {
        setError(text('errConfigNotLoaded'));
        return;
      }
    }
    const source = sourceFromForm(form, config);
    if (typeof source === 'string') {
      setError(text(source));
      return;
    }
    setBusy(true);
    try {
      await aisStatusStore.saveConfig({ ...config, sources: [...config.sources, source] });
      onAdded(sourceLabel(source));
      setForm((current) => ({ ...current, name: '' }));
    } catch (failure) {
      setError(aisErrorText(failure));
    } finally {
      setBusy(false);
    }
  }

  const networked = form.kind === 'tcp' || form.kind === 'gpsd';
  const hint = { udp: 'hintUdp', tcp: 'hintTcp', serial: 'hintSerial', gpsd: 'hintGpsd' } as const;
  return (
    <form className="sv-ais-form" onSubmit={submit} data-testid="ais-add-form" noValidate>
      <div className="sv-ais-field">
        <span id={`${id}-kind`}>{text('fieldKind')}</span>
        <Segmented<SourceKind>
          aria-labelledby={`${id}-kind`}
          className="sv-ais-kinds tw-self-start"
          value={form.kind}
          options={KINDS.map(({ kind, name }) => ({ value: kind, label: name }))}
          onChange={(kind) => setForm((current) => switchKind(current, kind))}
        />
      </div>
      <p className="sv-ais-hint">{text(hint[form.kind])}</p>
      {networked && (
        <label className="sv-ais-field">
          <span>{text('fieldAddress')}</span>
          <Input
            size="sm"
            className="sv-ais-control"
            value={form.host}
            onChange={(e) => change({ host: e.target.value })}
            data-field="host"
          />
        </label>
      )}
      {form.kind !== 'serial' && (
        <label className="sv-ais-field">
          <span>{form.kind === 'udp' ? text('fieldUdpPort') : text('fieldPort')}</span>
          <Input
            size="sm"
            className="sv-ais-control"
            value={form.port}
            inputMode="numeric"
            onChange={(e) => change({ port: e.target.value })}
            data-field="port"
          />
        </label>
      )}
      {form.kind === 'serial' && (
        <>
          <label className="sv-ais-field">
            <span>{text('fieldUsbPort')}</span>
            <Input
              size="sm"
              className="sv-ais-control"
              value={form.path}
              list={`${id}-ports`}
              placeholder="/dev/cu.usbserial-…"
              onChange={(e) => change({ path: e.target.value })}
              data-field="path"
            />
            <datalist id={`${id}-ports`}>
              {usable.map((port) => (
                <option key={port.path} value={port.path} />
              ))}
            </datalist>
          </label>
          <div className="sv-ais-field">
            <span id={`${id}-baud`}>{text('fieldBaud')}</span>
            <Select
              className="sv-ais-control"
              aria-labelledby={`${id}-baud`}
              value={String(form.baud)}
              onValueChange={(baud) => change({ baud: Number(baud) })}
              options={BAUDS.map((baud) => ({
                value: String(baud),
                label: baud === 0 ? text('auto') : baud,
              }))}
              data-field="baud"
            />
          </div>
        </>
      )}
      <label className="sv-ais-field">
        <span>{text('fieldDisplayName')}</span>
        <Input
          size="sm"
          className="sv-ais-control"
          value={form.name}
          maxLength={NAME_LIMIT}
          placeholder={text('displayNamePlaceholder')}
          onChange={(e) => change({ name: e.target.value })}
          data-field="name"
        />
      </label>
      {error && (
        <p className="sv-ais-note is-error" role="alert">
          {error}
        </p>
      )}
      <Button type="submit" size="sm" variant="primary" loading={busy} disabled={disabled}>
        {text('addSource')}
      </Button>
    </form>
  );
}
