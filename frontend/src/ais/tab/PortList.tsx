// The serial ports the native side found, with what each one is doing.
import { useAisText } from '../aisLanguage';
import type { AisKey } from '../aisTexts';
import type { SerialPortInfo } from '../types';

function hex(value: number): string {
  return value.toString(16).padStart(4, '0');
}

export function portChip(port: SerialPortInfo): AisKey {
  if (port.kind === 'bluetooth') return 'portBluetooth';
  if (port.inUse && port.notNmea) return 'portTryingNoNmea';
  if (port.inUse) return 'portInUse';
  if (port.notNmea) return 'portNoNmea';
  return 'portUnused';
}

export function portDetail(port: SerialPortInfo, serialText: string): string {
  const named = [port.manufacturer, port.product]
    .filter((part): part is string => !!part?.trim())
    .join(' · ');
  const kinds: Record<string, string> = { usb: 'USB', bluetooth: 'Bluetooth', pci: 'PCI' };
  const detail = named || kinds[port.kind] || serialText;
  return port.vid !== null && port.pid !== null ? `${detail} · ${hex(port.vid)}:${hex(port.pid)}` : detail;
}

export function PortList({ ports, onAdd }: { ports: SerialPortInfo[]; onAdd: (path: string) => void }) {
  const text = useAisText();
  if (!ports.length) return <p className="sv-ais-muted">{text('noPorts')}</p>;
  return (
    <ul className="sv-ais-ports">
      {ports.map((port) => (
        <li key={port.path} className="sv-ais-port" data-port={port.path}>
          <div>
            <span className="sv-ais-mono">{port.path.replace(/^\/dev\//, '')}</span>
            <span className="sv-ais-muted">{portDetail(port, text('portSerial'))}</span>
          </div>
          <span className="sv-ais-chip">{text(portChip(port))}</span>
          {!port.inUse && port.kind !== 'bluetooth' && (
            <button type="button" className="sv-ais-linklike" onClick={() => onAdd(port.path)}>
              {text('add')}
            </button>
          )}
        </li>
      ))}
    </ul>
  );
}
