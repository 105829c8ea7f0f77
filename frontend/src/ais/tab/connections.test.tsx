import { act, cleanup, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';

import { setAisLanguage } from '../aisLanguage';
import { aisStatusStore, resetAisStatusForTests, useAisStatus } from '../statusStore';
import { deferred, installFakeBridge } from '../../native/testing/fakeBridge';
import { linksConfig, linksStatus } from '../testing/fixtures';
import type { LinksConfig, LinksStatus } from '../types';
import { AddSourceForm } from './AddSourceForm';
import { ConnectionsSection } from './ConnectionsSection';

const CONFIG = linksConfig({
  sources: [
    {
      id: 'tcp:192.168.1.9:10110',
      kind: 'tcp',
      enabled: true,
      host: '192.168.1.9',
      port: 10110,
      path: null,
      baud: null,
      label: null,
    },
  ],
});

const STATUS = linksStatus();

let bridge: ReturnType<typeof installFakeBridge> | null = null;
afterEach(() => {
  cleanup();
  bridge?.remove();
  resetAisStatusForTests();
  setAisLanguage('vi');
});

function field(name: string): HTMLInputElement {
  return document.querySelector(`[data-field="${name}"]`) as HTMLInputElement;
}

describe('the add-source form', () => {
  it('checks the input before anything is sent, then appends the source', async () => {
    setAisLanguage('en');
    const saved: LinksConfig[] = [];
    bridge = installFakeBridge({
      ais_links_get_config: () => CONFIG,
      ais_links_set_config: (args) => {
        saved.push(args.config as LinksConfig);
        return STATUS;
      },
    });
    await aisStatusStore.loadConfig();
    const onAdded = vi.fn();
    render(<AddSourceForm ports={[]} onAdded={onAdded} />);
    const submit = () => fireEvent.click(screen.getByRole('button', { name: 'Add source' }));

    fireEvent.change(field('host'), { target: { value: '192.168.1.9' } });
    submit();
    expect(await screen.findByRole('alert')).toHaveProperty(
      'textContent',
      'This source is already in the list',
    );

    fireEvent.change(field('host'), { target: { value: '10.0.0.300' } });
    submit();
    await waitFor(() =>
      expect(screen.getByRole('alert').textContent).toBe(
        'Enter an IP address or host name, e.g. 192.168.1.1',
      ),
    );

    fireEvent.change(field('host'), { target: { value: '10.0.0.30' } });
    fireEvent.change(field('port'), { target: { value: '0' } });
    submit();
    await waitFor(() =>
      expect(screen.getByRole('alert').textContent).toBe('Port must be between 1 and 65535'),
    );
    expect(saved).toEqual([]);

    fireEvent.click(screen.getByRole('radio', { name: 'USB' }));
    submit();
    await waitFor(() => expect(screen.getByRole('alert').textContent).toBe('Choose or enter a USB port'));

    fireEvent.click(screen.getByRole('radio', { name: 'TCP / WiFi' }));
    fireEvent.change(field('host'), { target: { value: '10.0.0.30' } });
    fireEvent.change(field('name'), { target: { value: ' Bow <b>box</b> ' } });
    submit();
    await waitFor(() => expect(onAdded).toHaveBeenCalledWith('Bow <b>box</b>'));
    expect(saved).toHaveLength(1);
    expect(saved[0].sources.at(-1)).toEqual({
      id: 'tcp:10.0.0.30:10110',
      kind: 'tcp',
      enabled: true,
      host: '10.0.0.30',
      port: 10110,
      path: null,
      baud: null,
      label: 'Bow <b>box</b>',
    });
    expect(screen.queryByRole('alert')).toBeNull();
  });
});

describe('the source kind', () => {
  it.each([
    ['vi', 'Kiểu kết nối'],
    ['en', 'Connection type'],
  ] as const)(
    'is a radio group named in %s whose arrows choose, keeping the name typed',
    (language, name) => {
      setAisLanguage(language);
      render(<AddSourceForm ports={[]} onAdded={() => {}} />);
      const group = screen.getByRole('radiogroup', { name });
      fireEvent.change(field('name'), { target: { value: 'Mast' } });
      const tcp = within(group).getByRole('radio', { name: 'TCP / WiFi' });
      expect(tcp.getAttribute('aria-checked')).toBe('true');
      fireEvent.keyDown(tcp, { key: 'ArrowLeft' });
      expect(within(group).getByRole('radio', { name: 'UDP' }).getAttribute('aria-checked')).toBe('true');
      expect(field('host')).toBeNull();
      fireEvent.keyDown(within(group).getByRole('radio', { name: 'UDP' }), { key: 'End' });
      expect(within(group).getByRole('radio', { name: 'gpsd' }).getAttribute('aria-checked')).toBe('true');
      expect(field('host').value).toBe('127.0.0.1');
      expect(field('port').value).toBe('2947');
      expect(field('name').value).toBe('Mast');
    },
  );
});

describe('the connections section', () => {
  it('shows the auto-connect change at once and restores it when the save fails', async () => {
    setAisLanguage('en');
    const save = deferred<LinksStatus>();
    bridge = installFakeBridge({
      ais_links_status: () => STATUS,
      ais_links_get_config: () => CONFIG,
      ais_links_set_config: () => save.promise,
    });
    await aisStatusStore.refresh();
    render(
      <>
        <ConnectionsSection open />
      </>,
    );
    const toggle = await screen.findByRole('switch', { name: 'Auto-connect' });
    await waitFor(() => expect(toggle.hasAttribute('disabled')).toBe(false));
    expect(toggle.getAttribute('aria-checked')).toBe('true');
    expect(screen.getByText('No sources yet.', { exact: false })).toBeTruthy();

    fireEvent.click(toggle);
    expect(toggle.getAttribute('aria-checked')).toBe('false');
    expect(useAisStatus.getState().config?.autoConnect).toBe(false);
    await act(async () => save.reject('Không lưu được cấu hình: Read-only file system'));
    await waitFor(() => expect(toggle.getAttribute('aria-checked')).toBe('true'));
    expect(screen.getByTestId('ais-connections-note').textContent).toBe(
      'Could not save the settings: Read-only file system',
    );
  });
});
