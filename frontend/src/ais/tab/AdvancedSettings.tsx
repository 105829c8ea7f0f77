// The switches of the automatic link families and their port and host lists. Every
// change saves the whole configuration.
import { useEffect, useState } from 'react';

import { Input } from '../../ui/Input';
import { Switch } from '../../ui/Switch';
import { useAisText } from '../aisLanguage';
import type { AisKey } from '../aisTexts';
import type { LinksConfig } from '../types';
import { parseHostList, parsePortList, type TokenList } from './linkRules';

export interface AdvancedSettingsProps {
  config: LinksConfig;
  disabled: boolean;
  save: (config: LinksConfig, rejected: string[]) => void;
}

function TokenField({
  label,
  placeholder,
  value,
  disabled,
  parse,
  onCommit,
  field,
}: {
  label: string;
  placeholder: string;
  value: string;
  disabled: boolean;
  parse: (text: string) => TokenList<string | number>;
  onCommit: (list: TokenList<string | number>) => void;
  field: string;
}) {
  const [draft, setDraft] = useState(value);
  useEffect(() => setDraft(value), [value]);
  const commit = () => {
    if (draft.trim() === value.trim()) return;
    onCommit(parse(draft));
  };
  return (
    <label className="sv-ais-field">
      <span>{label}</span>
      <Input
        size="sm"
        className="sv-ais-control"
        value={draft}
        placeholder={placeholder}
        disabled={disabled}
        data-field={field}
        onChange={(e) => setDraft(e.target.value)}
        onBlur={commit}
        onKeyDown={(e) => {
          if (e.key === 'Enter') {
            e.preventDefault();
            commit();
          }
        }}
      />
    </label>
  );
}

export function AdvancedSettings({ config, disabled, save }: AdvancedSettingsProps) {
  const text = useAisText();
  const families: ReadonlyArray<{
    key: 'autoUdp' | 'autoSerial' | 'autoNetwork';
    title: AisKey;
    desc: AisKey;
  }> = [
    { key: 'autoUdp', title: 'advUdpTitle', desc: 'advUdpDesc' },
    { key: 'autoSerial', title: 'advSerialTitle', desc: 'advSerialDesc' },
    { key: 'autoNetwork', title: 'advNetTitle', desc: 'advNetDesc' },
  ];
  return (
    <div className="sv-ais-advanced">
      {!config.autoConnect && <p className="sv-ais-hint">{text('advAutoOffHint')}</p>}
      {families.map(({ key, title, desc }) => (
        <div key={key} className="sv-ais-switch-row">
          <div>
            <div>{text(title)}</div>
            <div className="sv-ais-muted">{text(desc)}</div>
          </div>
          <Switch
            checked={config[key]}
            disabled={disabled}
            aria-label={text(title)}
            onCheckedChange={(checked) => save({ ...config, [key]: checked }, [])}
          />
        </div>
      ))}
      <TokenField
        label={text('fieldUdpListen')}
        placeholder={text('portsPlaceholder')}
        value={config.udpPorts.join(', ')}
        disabled={disabled}
        parse={parsePortList}
        field="udpPorts"
        onCommit={(list) => save({ ...config, udpPorts: list.values as number[] }, list.rejected)}
      />
      <TokenField
        label={text('fieldTcpProbe')}
        placeholder={text('portsPlaceholder')}
        value={config.tcpPorts.join(', ')}
        disabled={disabled}
        parse={parsePortList}
        field="tcpPorts"
        onCommit={(list) => save({ ...config, tcpPorts: list.values as number[] }, list.rejected)}
      />
      <TokenField
        label={text('fieldExtraHosts')}
        placeholder={text('hostsPlaceholder')}
        value={config.extraHosts.join(', ')}
        disabled={disabled}
        parse={parseHostList}
        field="extraHosts"
        onCommit={(list) => save({ ...config, extraHosts: list.values as string[] }, list.rejected)}
      />
    </div>
  );
}
