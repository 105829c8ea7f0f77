import { afterEach, describe, expect, it } from 'vitest';

import { setAisLanguage } from './aisLanguage';
import { aisStatusStore, resetAisStatusForTests, useAisStatus } from './statusStore';
import { deferred, installFakeBridge } from '../native/testing/fakeBridge';
import { linkStatus, linksConfig, linksStatus } from './testing/fixtures';
import type { LinksStatus } from './types';

function status(label: string): LinksStatus {
  return linksStatus({
    links: [linkStatus({ id: 'serial:/dev/ttyS0', kind: 'serial', label, state: 'connected' })],
  });
}

const CONFIG = linksConfig();

let bridge: ReturnType<typeof installFakeBridge> | null = null;
afterEach(() => {
  bridge?.remove();
  resetAisStatusForTests();
  setAisLanguage('vi');
});

describe('the AIS status store', () => {
  it('applies the later-started answer even when the earlier one arrives after it', async () => {
    const answers = [deferred<LinksStatus>(), deferred<LinksStatus>()];
    let call = 0;
    bridge = installFakeBridge({ ais_links_status: () => answers[call++].promise });
    const first = aisStatusStore.refresh();
    const second = aisStatusStore.refresh();
    answers[1].resolve(status('Cổng new'));
    await second;
    answers[0].resolve(status('Cổng old'));
    await first;
    expect(useAisStatus.getState().status?.links[0].label).toBe('Cổng new');
  });

  it('translates link labels for a non-Vietnamese user', async () => {
    setAisLanguage('en');
    bridge = installFakeBridge({ ais_links_status: () => status('Cổng ttyS0') });
    await aisStatusStore.refresh();
    expect(useAisStatus.getState().status?.links[0].label).toBe('Port ttyS0');
  });

  it('keeps the last status on a failed refresh and shows the error text', async () => {
    let fail = false;
    bridge = installFakeBridge({
      ais_links_status: () => {
        if (fail) throw 'Connection refused';
        return status('Cổng ttyS0');
      },
    });
    await aisStatusStore.refresh();
    fail = true;
    await aisStatusStore.refresh();
    const state = useAisStatus.getState();
    expect(state.status?.links).toHaveLength(1);
    expect(state.error).toBe('Thiết bị từ chối kết nối (chưa bật máy chủ NMEA?)');
    expect(state.unavailable).toBe(false);
  });

  it('marks AIS unavailable outside the desktop shell', async () => {
    await aisStatusStore.refresh();
    expect(useAisStatus.getState()).toMatchObject({
      unavailable: true,
      error: 'AIS chỉ chạy trong ứng dụng Pelora trên máy tính',
    });
  });

  it('shows a saved configuration at once and puts the previous one back when the save fails', async () => {
    const answer = deferred<LinksStatus>();
    bridge = installFakeBridge({
      ais_links_get_config: () => CONFIG,
      ais_links_set_config: () => answer.promise,
    });
    await aisStatusStore.loadConfig();
    const next = { ...CONFIG, autoConnect: false };
    const saving = aisStatusStore.saveConfig(next);
    expect(useAisStatus.getState().config).toBe(next);
    answer.reject('Không lưu được cấu hình: No space left on device');
    await expect(saving).rejects.toBe('Không lưu được cấu hình: No space left on device');
    expect(useAisStatus.getState().config).toEqual(CONFIG);
    expect(bridge.invoke).toHaveBeenCalledWith('ais_links_set_config', { config: next });
  });
});
