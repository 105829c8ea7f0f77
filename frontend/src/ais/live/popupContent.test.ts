import { describe, expect, it, vi } from 'vitest';

import { setAisLanguage } from '../aisLanguage';
import { vesselPosition } from '../testing/fixtures';
import type { VesselPosition } from '../types';
import { liveEntries } from './liveEntries';
import { fillPopup, popupElement, popupModel } from './popupContent';

const NOW = Date.parse('2026-05-01T08:00:00.000Z');

const vessel = (patch: Partial<VesselPosition>) =>
  vesselPosition(NOW, {
    shipClass: 'class_a',
    cog: 45.4,
    sog: 8.46,
    navStatus: '15',
    positionAt: new Date(NOW - 30_000).toISOString(),
    ...patch,
  });

describe('the target popup', () => {
  it('shows radio names as text and leaves out the rows without a value', () => {
    setAisLanguage('en');
    const own = vessel({ mmsi: 0, isOwn: true, shipClass: 'gps', lat: 10.5, lon: 106.9 });
    const target = vessel({ name: '<img src=x onerror="alert(1)">' });
    const entries = liveEntries({ at: '', own, targets: [target] }, NOW);
    const model = popupModel(entries[1], own, NOW);
    expect(model.title).toBe('<img src=x onerror="alert(1)">');
    expect(model.subtitle).toBe('MMSI 574000001 · AIS class A');
    expect(model.rows.map((r) => [r.label, r.value])).toEqual([
      ['Speed', '8.5 kn'],
      ['Course', '045°'],
      ['Heading', '—'],
      ['Position', '10°30.00′N 107°00.00′E'],
      ['From own ship', '5.90 nm · 090°'],
      ['Updated', '30 seconds ago'],
    ]);
    const onTrack = vi.fn();
    const element = popupElement(model, onTrack);
    expect(element.querySelector('img')).toBeNull();
    expect(element.querySelector('.sv-ais-popup-title')?.textContent).toBe(model.title);
    element.querySelector('button')!.click();
    expect(onTrack).toHaveBeenCalled();

    const ownModel = popupModel(entries[0], own, NOW);
    expect([ownModel.title, ownModel.subtitle]).toEqual([
      'Own ship (GPS)',
      'This computer’s GPS (no MMSI assigned)',
    ]);
    setAisLanguage('vi');
  });

  it('a refresh fills the popup in again and keeps its track button, pressed or focused', () => {
    setAisLanguage('en');
    const own = vessel({ mmsi: 574999999, isOwn: true, lat: 10.5, lon: 106.9 });
    const before = liveEntries({ at: '', own, targets: [vessel({ name: '' })] }, NOW);
    const after = liveEntries({ at: '', own, targets: [vessel({ name: 'HẢI ÂU 07', sog: 9.1 })] }, NOW);
    const onTrack = vi.fn();
    const root = popupElement(popupModel(before[1], own, NOW), onTrack);
    document.body.appendChild(root);
    const button = root.querySelector('button')!;
    button.focus();

    fillPopup(root, popupModel(after[1], own, NOW));
    expect(root.querySelector('button')).toBe(button);
    expect(document.activeElement).toBe(button);
    expect([...root.children].map((child) => child.className)).toEqual([
      'sv-ais-popup-title',
      'sv-ais-popup-sub',
      'sv-ais-popup-rows',
      'sv-ais-popup-track',
    ]);
    expect(root.querySelector('.sv-ais-popup-title')?.textContent).toBe('HẢI ÂU 07');
    expect(root.querySelector('dd')?.textContent).toBe('9.1 kn');
    button.click();
    expect(onTrack).toHaveBeenCalledTimes(1);
    root.remove();
    setAisLanguage('vi');
  });

  it('says a stale target lost its signal and gives no range from a stale own vessel', () => {
    setAisLanguage('en');
    const old = new Date(NOW - 7 * 60_000).toISOString();
    const own = vessel({ mmsi: 574999999, isOwn: true, positionAt: old });
    const target = vessel({ positionAt: old, navStatus: 'Moored', name: '  ' });
    const entries = liveEntries({ at: '', own, targets: [target] }, NOW);
    const model = popupModel(entries[1], own, NOW);
    expect(model.title).toBe('Unnamed vessel');
    expect(model.rows.map((r) => r.label)).toEqual([
      'Speed',
      'Course',
      'Heading',
      'Status',
      'Position',
      'Updated',
    ]);
    expect(model.rows.at(-1)?.value).toBe('7 minutes ago · signal lost');
    expect(popupModel(entries[0], own, NOW).subtitle).toBe('Own ship · MMSI 574999999 · AIS class A');
    setAisLanguage('vi');
  });
});
