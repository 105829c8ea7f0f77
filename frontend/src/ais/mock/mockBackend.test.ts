import { describe, expect, it } from 'vitest';

import type { LinksStatus, LiveSnapshot, VesselSummary, VesselTrack } from '../types';
import { createMockBackend } from './mockBackend';

describe('the browser mock', () => {
  it('answers like the native commands over its fleet', async () => {
    const mock = createMockBackend({ search: '?ais-mock=1&ais-scenario=states' });
    const status = (await mock.invoke('ais_links_status', {})) as LinksStatus;
    expect(status.links.map((l) => [l.id, l.origin, l.state])).toEqual([
      ['udp:10110', 'auto', 'starting'],
      ['tcp:192.168.4.1:10110', 'auto', 'connecting'],
      ['serial:/dev/ttyUSB0', 'auto', 'connecting'],
      ['serial:/dev/ttyUSB1', 'auto', 'error'],
      ['tcp:192.168.1.50:10110', 'manual', 'stopped'],
    ]);
    expect(status.serialPorts).toHaveLength(3);

    const live = (await mock.invoke('ais_live', { maxAgeMinutes: 30 })) as LiveSnapshot;
    expect(live.own).toMatchObject({ mmsi: 0, isOwn: true, shipClass: 'gps' });
    // 14 circling, 2 drifting, 6 on the lane, 3 still, a ferry and 4 gone silent.
    expect(live.targets).toHaveLength(30);
    expect(status.targetsLive).toBe(live.targets.length - 3 + 1); // the 11, 16 and 22 min silent ones are out

    const now = Date.now();
    const from = new Date(now - 3600_000).toISOString();
    const to = new Date(now).toISOString();
    const vessels = (await mock.invoke('list_vessels', { from, to })) as VesselSummary[];
    expect(vessels[0].isOwn).toBe(true);
    const [track] = (await mock.invoke('load_tracks', {
      mmsi: [vessels[1].mmsi],
      from,
      to,
    })) as VesselTrack[];
    expect(track.samples.length).toBe(vessels[1].sampleCount);

    await expect(mock.invoke('list_vessels', { from: 'yesterday', to })).rejects.toBe(
      'Thời gian không hợp lệ',
    );
    await expect(mock.invoke('ais_links_set_config', { config: [] })).rejects.toBe('Cấu hình không hợp lệ');
    await expect(mock.invoke('nope', {})).rejects.toBe('command nope not found');
  });

  it('is empty in the empty scenario and refuses demo data there', async () => {
    const mock = createMockBackend({ search: '?ais-scenario=empty' });
    const status = (await mock.invoke('ais_links_status', {})) as LinksStatus;
    expect([status.links, status.serialPorts, status.targetsLive]).toEqual([[], [], 0]);
    await expect(mock.invoke('seed_demo', {})).rejects.toBe(
      'AIS chỉ chạy trong ứng dụng Pelora trên máy tính',
    );
  });
});
