// While the workspace shows, the map's neighbours (side sheets, attribution, weather
// legend, layer rail) are measured once per animation frame after any layout change,
// and their sizes published as CSS custom properties and root attributes, so that
// overlays on the map can keep clear of them.

import { useWorkspaceUi } from './workspaceUi';

// Side sheets dock beside the map only when this much map width remains.
export const MIN_DOCKED_MAP_WIDTH = 480;

const PROPERTIES = [
  '--svd-attrib-w',
  '--svd-wx-legend-bottom',
  '--ws-rail-list-h',
  '--svd-left-sheet-w',
  '--svd-right-sheet-w',
  '--svd-left-dock-w',
  '--svd-right-dock-w',
] as const;
const ATTRIBUTES = [
  'data-ws-left-sheet',
  'data-ws-right-sheet',
  'data-ws-species-overflow',
  'data-ws-rail-overflow',
];

function width(selector: string): number {
  const element = document.querySelector<HTMLElement>(selector);
  return element ? element.getBoundingClientRect().width : 0;
}

// Which ends of a scrolling row or column have content out of sight.
export function overflowEnds(
  start: number,
  size: number,
  content: number,
): 'none' | 'start' | 'end' | 'both' {
  const before = start > 1;
  const after = start + size < content - 1;
  if (before && after) return 'both';
  if (before) return 'start';
  if (after) return 'end';
  return 'none';
}

// Whether a sheet of `sheetWidth` can dock beside the map: enough map width remains.
export function sheetDocks(mapWidth: number, sheetWidth: number): boolean {
  return mapWidth - sheetWidth >= MIN_DOCKED_MAP_WIDTH;
}

function measure(root: HTMLElement): void {
  const map = document.querySelector<HTMLElement>('.sv-map-area');
  const mapWidth = map ? map.getBoundingClientRect().width : window.innerWidth;
  const left = width('[data-svd-sheet="left"]');
  const right = width('[data-svd-sheet="right"]');
  const legend = document.querySelector<HTMLElement>('.sv-wx-legend');
  const rail = document.querySelector<HTMLElement>('.sv-rail-list');
  const species = document.querySelector<HTMLElement>('.sv-species-bar');
  const values: Record<(typeof PROPERTIES)[number], string> = {
    '--svd-attrib-w': `${width('.maplibregl-ctrl-attrib')}px`,
    '--svd-wx-legend-bottom': `${legend ? window.innerHeight - legend.getBoundingClientRect().top : 0}px`,
    '--ws-rail-list-h': `${rail ? rail.clientHeight : 0}px`,
    '--svd-left-sheet-w': `${left}px`,
    '--svd-right-sheet-w': `${right}px`,
    '--svd-left-dock-w': `${left > 0 && sheetDocks(mapWidth, left) ? left : 0}px`,
    '--svd-right-dock-w': `${right > 0 && sheetDocks(mapWidth, right) ? right : 0}px`,
  };
  for (const [name, value] of Object.entries(values)) root.style.setProperty(name, value);
  root.setAttribute('data-ws-left-sheet', left > 0 ? 'on' : 'off');
  root.setAttribute('data-ws-right-sheet', right > 0 ? 'on' : 'off');
  root.setAttribute(
    'data-ws-species-overflow',
    species ? overflowEnds(species.scrollLeft, species.clientWidth, species.scrollWidth) : 'none',
  );
  root.setAttribute(
    'data-ws-rail-overflow',
    rail ? overflowEnds(rail.scrollTop, rail.clientHeight, rail.scrollHeight) : 'none',
  );
}

// Starts the docked layout; the returned function undoes every mark it made.
export function startDockedLayout(): () => void {
  const root = document.documentElement;
  root.classList.add('svd-docked');
  let frame = 0;
  const schedule = () => {
    if (frame) return;
    frame = window.requestAnimationFrame(() => {
      frame = 0;
      measure(root);
    });
  };
  const observer = new MutationObserver(schedule);
  observer.observe(document.body, {
    attributes: true,
    childList: true,
    subtree: true,
    attributeFilter: ['class', 'style', 'data-state'],
  });
  // The layout store changes the root's own attributes, which the observer leaves alone
  // (this function writes there too).
  const unsubscribeUi = useWorkspaceUi.subscribe(schedule);
  window.addEventListener('resize', schedule);
  document.addEventListener('transitionend', schedule, true);
  document.addEventListener('scroll', schedule, true);
  // A vertical wheel over an overflowing species bar scrolls it sideways.
  const onWheel = (event: WheelEvent) => {
    const bar = (event.target as Element | null)?.closest?.<HTMLElement>('.sv-species-bar');
    if (!bar || bar.scrollWidth <= bar.clientWidth || Math.abs(event.deltaY) <= Math.abs(event.deltaX))
      return;
    bar.scrollLeft += event.deltaY;
    event.preventDefault();
  };
  document.addEventListener('wheel', onWheel, { passive: false });
  schedule();
  return () => {
    if (frame) window.cancelAnimationFrame(frame);
    observer.disconnect();
    unsubscribeUi();
    window.removeEventListener('resize', schedule);
    document.removeEventListener('transitionend', schedule, true);
    document.removeEventListener('scroll', schedule, true);
    document.removeEventListener('wheel', onWheel);
    root.classList.remove('svd-docked');
    for (const name of PROPERTIES) root.style.removeProperty(name);
    for (const name of ATTRIBUTES) root.removeAttribute(name);
  };
}
