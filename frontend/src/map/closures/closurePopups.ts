// Hover preview and pinned details of the closures under the pointer. A tap on a touch
// screen pins like a click; the click the browser sends after that tap is ignored.
import maplibregl, { type Map as MapLibreMap, type MapMouseEvent, type Popup } from 'maplibre-gl';

import type { Language } from '../../i18n/locale';
import { buildClosurePopup } from './closurePopup';
import type { ClosureText } from './closureTexts';
import { pickClosures } from './closuresLayer';

const TAP_MOVE_PX = 8;
const TAP_MS = 500;
const CLICK_AFTER_TAP_MS = 700;

export interface PopupLanguage {
  language: Language;
  text: ClosureText;
}

export function attachClosurePopups(map: MapLibreMap, words: () => PopupLanguage): () => void {
  let hover: Popup | null = null;
  let hoverKey = '';
  let pinned: Popup | null = null;
  let cursorSet = false;
  let touch: { x: number; y: number; at: number } | null = null;
  let lastTap: { x: number; y: number; at: number } | null = null;

  const closeHover = () => {
    hover?.remove();
    hover = null;
    hoverKey = '';
    if (cursorSet) map.getCanvas().style.cursor = '';
    cursorSet = false;
  };
  const closePinned = () => {
    pinned?.remove();
    pinned = null;
  };

  const onMove = (e: MapMouseEvent) => {
    if (pinned || (e.originalEvent.buttons ?? 0) !== 0 || map.isMoving()) {
      closeHover();
      return;
    }
    const picked = pickClosures(map, [e.point.x, e.point.y]);
    if (!picked.length) {
      closeHover();
      return;
    }
    map.getCanvas().style.cursor = 'pointer';
    cursorSet = true;
    const key = picked.map((p) => String(p.id)).join('\n');
    if (hover && key === hoverKey) {
      hover.setLngLat(e.lngLat);
      return;
    }
    hover?.remove();
    const { language, text } = words();
    hoverKey = key;
    hover = new maplibregl.Popup({
      closeButton: false,
      closeOnClick: false,
      offset: 14,
      maxWidth: 'min(262px, 80vw)',
      className: 'pl-zone-popup pl-zone-popup-hover',
    })
      .setLngLat(e.lngLat)
      .setDOMContent(buildClosurePopup(picked, 'preview', language, text))
      .addTo(map);
  };

  const pin = (point: [number, number], lngLat: maplibregl.LngLat) => {
    const picked = pickClosures(map, point);
    closeHover();
    closePinned();
    if (!picked.length) return;
    const { language, text } = words();
    pinned = new maplibregl.Popup({
      closeButton: true,
      closeOnClick: false,
      offset: 8,
      maxWidth: 'min(328px, 86vw)',
      className: 'pl-zone-popup pl-zone-popup-pinned',
    })
      .setLngLat(lngLat)
      .setDOMContent(buildClosurePopup(picked, 'details', language, text))
      .addTo(map);
    const shown = pinned;
    shown.on('close', () => {
      if (pinned === shown) pinned = null;
    });
  };

  const onClick = (e: MapMouseEvent) => {
    const tap = lastTap;
    if (
      tap &&
      performance.now() - tap.at <= CLICK_AFTER_TAP_MS &&
      Math.hypot(e.point.x - tap.x, e.point.y - tap.y) <= TAP_MOVE_PX
    )
      return;
    pin([e.point.x, e.point.y], e.lngLat);
  };

  const canvas = map.getCanvasContainer();
  const onTouchStart = (e: TouchEvent) => {
    const finger = e.touches[0];
    touch = e.touches.length === 1 && finger ? { ...relative(finger), at: performance.now() } : null;
  };
  const onTouchEnd = (e: TouchEvent) => {
    const start = touch;
    touch = null;
    const finger = e.changedTouches[0];
    if (!start || !finger || e.touches.length) return;
    const end = relative(finger);
    if (Math.hypot(end.x - start.x, end.y - start.y) > TAP_MOVE_PX || performance.now() - start.at > TAP_MS)
      return;
    lastTap = { ...end, at: performance.now() };
    pin([end.x, end.y], map.unproject([end.x, end.y]));
  };
  function relative(finger: Touch) {
    const box = canvas.getBoundingClientRect();
    return { x: finger.clientX - box.left, y: finger.clientY - box.top };
  }

  const onKey = (e: KeyboardEvent) => {
    if (e.key !== 'Escape') return;
    closeHover();
    closePinned();
  };
  const onStyle = () => {
    closeHover();
    closePinned();
  };

  map.on('mousemove', onMove);
  map.on('mouseout', closeHover);
  map.on('movestart', closeHover);
  map.on('click', onClick);
  map.on('style.load', onStyle);
  canvas.addEventListener('touchstart', onTouchStart, { passive: true });
  canvas.addEventListener('touchend', onTouchEnd);
  window.addEventListener('keydown', onKey);
  return () => {
    map.off('mousemove', onMove);
    map.off('mouseout', closeHover);
    map.off('movestart', closeHover);
    map.off('click', onClick);
    map.off('style.load', onStyle);
    canvas.removeEventListener('touchstart', onTouchStart);
    canvas.removeEventListener('touchend', onTouchEnd);
    window.removeEventListener('keydown', onKey);
    closeHover();
    closePinned();
  };
}
