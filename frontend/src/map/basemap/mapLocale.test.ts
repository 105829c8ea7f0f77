import type { Map as MapLibreMap } from 'maplibre-gl';
import { describe, expect, it } from 'vitest';

import { applyMapLocale, mapControlLocale } from './mapLocale';

// A built map's container as the library leaves it in English, and a marker the page
// labelled itself.
function builtMap() {
  const container = document.createElement('div');
  container.innerHTML = `
    <canvas class="maplibregl-canvas" aria-label="Map"></canvas>
    <button class="maplibregl-ctrl-zoom-in" title="Zoom in" aria-label="Zoom in"></button>
    <button class="maplibregl-ctrl-compass" title="Drag to rotate map, click to reset north"
      aria-label="Drag to rotate map, click to reset north"></button>
    <button class="maplibregl-popup-close-button" aria-label="Close popup"></button>
    <div class="maplibregl-marker" aria-label="Điểm 1"></div>`;
  const map = { _locale: { 'Popup.Close': 'Close popup' }, getContainer: () => container };
  return {
    map,
    container,
    label: (selector: string) => container.querySelector(selector)?.getAttribute('aria-label'),
  };
}

describe('the map library’s texts', () => {
  it('follow the UI language on what is built and what is built next', () => {
    const { map, container, label } = builtMap();
    applyMapLocale(map as unknown as MapLibreMap, 'th');
    expect(map._locale['Popup.Close']).toBe('ปิด');
    expect(label('.maplibregl-canvas')).toBe('แผนที่');
    expect(container.querySelector('.maplibregl-ctrl-zoom-in')?.getAttribute('title')).toBe('ซูมเข้า');
    expect(label('.maplibregl-popup-close-button')).toBe('ปิด');
    expect(container.querySelector('.maplibregl-popup-close-button')?.hasAttribute('title')).toBe(false);

    applyMapLocale(map as unknown as MapLibreMap, 'zh-TW');
    expect(label('.maplibregl-ctrl-compass')).toBe('拖曳可旋轉地圖，點一下恢復正北朝上');
    expect(label('.maplibregl-marker')).toBe('Điểm 1');
  });

  it('give the map its table when it is built', () => {
    expect(mapControlLocale('vi')).toMatchObject({
      'NavigationControl.ZoomIn': 'Phóng to',
      'Map.Title': 'Bản đồ',
    });
  });
});
