import { describe, expect, it } from 'vitest';

import { linkStatus, linksConfig, linksStatus } from '../testing/fixtures';
import type { LinksStatus, LinkStatus, ManualSource } from '../types';
import {
  isValidHost,
  linkStateKey,
  linksSummary,
  linkTone,
  manualSourceOf,
  parsePortList,
  sourceFromForm,
  START_FORM,
  switchKind,
} from './linkRules';

const NOW = Date.parse('2026-05-01T08:00:00.000Z');

const link = linkStatus;

const ago = (seconds: number) => new Date(NOW - seconds * 1000).toISOString();

const CONFIG = linksConfig();

describe('link tone and state text', () => {
  it.each([
    ['listening, last sentence 59 s ago', { lastMessageAt: ago(59) }, 'ok', 'stateListening'],
    ['listening, last sentence 61 s ago', { lastMessageAt: ago(61) }, 'warn', 'stateListeningNoData'],
    ['listening with a rate', { lastMessageAt: ago(300), ratePerMin: 3 }, 'ok', 'stateListening'],
    ['connected without data', { state: 'connected' }, 'warn', 'stateConnectedNoData'],
    ['disabled but still retrying', { state: 'retrying', enabled: false }, 'off', 'stateStopped'],
    ['stopped', { state: 'stopped' }, 'off', 'stateStopped'],
    ['in error', { state: 'error' }, 'error', 'stateError'],
    ['retrying', { state: 'retrying' }, 'warn', 'stateRetrying'],
    ['of an unknown state', { state: 'dreaming' }, 'warn', { raw: 'dreaming' }],
  ])('of a link %s', (_, patch, tone, key) => {
    expect(linkTone(link(patch), NOW)).toBe(tone);
    expect(linkStateKey(link(patch), NOW)).toEqual(key);
  });

  const status = (links: LinkStatus[], patch: Partial<LinksStatus> = {}) =>
    linksStatus({ links, targetsLive: 7, ...patch });

  it.each([
    ['one link with data', [link({ ratePerMin: 5 }), link({ state: 'error' })], {}, 'ok', 1],
    [
      'a waiting link among failed ones',
      [link({ state: 'retrying' }), link({ state: 'error' })],
      {},
      'warn',
      0,
    ],
    ['only failed and disabled links', [link({ state: 'error' }), link({ enabled: false })], {}, 'error', 0],
    ['no links while scanning', [], { scanning: true }, 'warn', 0],
    ['no links while scanning without auto-connect', [], { scanning: true, autoConnect: false }, 'off', 0],
    ['only disabled links', [link({ enabled: false })], {}, 'off', 0],
  ])('sums up %s', (_, links, patch, tone, active) => {
    expect(linksSummary(status(links, patch), NOW)).toEqual({
      tone,
      active,
      total: links.length,
      targets: 7,
    });
  });
});

describe('manual sources', () => {
  const tcp: ManualSource = {
    id: 'bow',
    kind: 'tcp',
    enabled: true,
    host: '192.168.1.5',
    port: 2000,
    path: null,
    baud: null,
    label: null,
  };
  const serial: ManualSource = {
    id: 'x',
    kind: 'serial',
    enabled: true,
    host: null,
    port: null,
    path: '/dev/ttyUSB3',
    baud: 0,
    label: null,
  };
  const config = { ...CONFIG, sources: [tcp, serial] };

  it('are found by id, by key, or by endpoint, only for manual links', () => {
    expect(manualSourceOf(link({ id: 'bow', origin: 'manual' }), config)).toBe(tcp);
    expect(manualSourceOf(link({ id: 'tcp:192.168.1.5:2000', origin: 'manual' }), config)).toBe(tcp);
    expect(
      manualSourceOf(
        link({ id: 'other', kind: 'serial', origin: 'manual', endpoint: '/dev/ttyUSB3 @ 4800' }),
        config,
      ),
    ).toBe(serial);
    expect(manualSourceOf(link({ id: 'bow', origin: 'auto' }), config)).toBeNull();
  });

  it.each([
    ['192.168.1.1', true],
    ['192.168.1.256', false],
    ['fe80::1', true],
    ['ais-box.local', true],
    ['12345', false],
    ['-bad.example', false],
    ['', false],
    ['a'.repeat(64) + '.com', false],
  ])('check the host %j', (host, valid) => {
    expect(isValidHost(host)).toBe(valid);
  });

  it('read port lists, dropping repeats and rejecting the rest', () => {
    expect(parsePortList('10110, 2000 boat 70000,10110  0')).toEqual({
      values: [10110, 2000],
      rejected: ['boat', '70000', '0'],
    });
  });

  it('are built from the form with its four checks in order', () => {
    expect(sourceFromForm({ ...START_FORM, kind: 'serial' }, CONFIG)).toBe('errPickPort');
    expect(sourceFromForm({ ...START_FORM, port: '65536' }, CONFIG)).toBe('errPortRange');
    expect(sourceFromForm({ ...START_FORM, port: '1.5' }, CONFIG)).toBe('errPortRange');
    expect(sourceFromForm({ ...START_FORM, host: '300.1.1.1' }, CONFIG)).toBe('errHost');
    const added = sourceFromForm({ ...START_FORM, name: '  Bow  ' }, CONFIG) as ManualSource;
    expect(added).toEqual({
      id: 'tcp:192.168.1.1:10110',
      kind: 'tcp',
      enabled: true,
      host: '192.168.1.1',
      port: 10110,
      path: null,
      baud: null,
      label: 'Bow',
    });
    expect(sourceFromForm(START_FORM, { ...CONFIG, sources: [added] })).toBe('errDuplicate');
    const usb = sourceFromForm({ ...START_FORM, kind: 'serial', path: '/dev/ttyUSB0', baud: 4800 }, CONFIG);
    expect(usb).toMatchObject({ id: 'serial:/dev/ttyUSB0', host: null, port: null, baud: 4800, label: null });
  });

  it('switch to the usual port and host of a kind', () => {
    expect(switchKind({ ...START_FORM, port: '5' }, 'udp').port).toBe('10110');
    expect(switchKind({ ...START_FORM, kind: 'gpsd', host: '127.0.0.1' }, 'tcp').host).toBe('192.168.1.1');
    expect(switchKind(START_FORM, 'gpsd')).toMatchObject({ port: '2947', host: '127.0.0.1' });
  });
});
