import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, test } from 'node:test';
import { PUBLIC_DIR, TOOL_DIR } from './helpers.mjs';

// Every picture of the page's asset set that this kit draws, by its URL path.
const LAYER_ICONS = [
  'radar',
  'satellite',
  'wind',
  'currents',
  'waves',
  'temperature',
  'sea-height',
  'chlorophyll',
  'co2',
  'salinity',
  'ph',
];
const SPECIES = [
  'anchovy',
  'bigeye-tuna',
  'yellowfin-tuna',
  'spanish-mackerel',
  'indian-mackerel',
  'goldstripe-sardinella',
  'squid',
];
const THUMBNAILS = [
  'ocean-currents-img',
  'temperatures-contour-img',
  'ocean-wave-img',
  'ocean_depth_img',
  'ocean-temp-depth-img',
  'ocean-salinity-img',
  'ocean-chlorophyll-img',
  'daily-carbon-img',
  'daily-co2-img',
  'daily-nutrients-img',
  'daily-optics-img',
  'daily-bio-img',
  'daily-pft-img',
  'daily-zooplankton-img',
  'ca-nuoc-noi-img',
];
const PATHS = [
  ...LAYER_ICONS.map((n) => `images/layer-icons/${n}.webp`),
  ...SPECIES.map((n) => `images/fish-species/${n}.webp`),
  ...THUMBNAILS.map((n) => `${n}.png`),
];

const work = mkdtempSync(join(tmpdir(), 'pelora-pictures-'));
after(() => rmSync(work, { recursive: true, force: true }));

test('every listed picture exists and shows a drawing, not a blank', () => {
  for (const path of PATHS) assert.ok(existsSync(join(PUBLIC_DIR, path)), path);
  // Size, number of colours and spread of brightness of each picture.
  const script = `
import sys
from PIL import Image, ImageStat
for path in sys.argv[1:]:
    image = Image.open(path).convert("RGB")
    colours = len(image.getcolors(1 << 20) or [])
    spread = ImageStat.Stat(image.convert("L")).stddev[0]
    print(image.width, image.height, colours, round(spread, 1))
`;
  const lines = execFileSync('/usr/bin/python3', ['-c', script, ...PATHS.map((p) => join(PUBLIC_DIR, p))], {
    encoding: 'utf8',
  })
    .trim()
    .split('\n');
  lines.forEach((line, i) => {
    const [width, height, colours, spread] = line.split(' ').map(Number);
    const expected = PATHS[i].startsWith('images/layer-icons')
      ? [96, 96]
      : PATHS[i].startsWith('images/fish')
        ? [320, 200]
        : [240, 150];
    assert.deepEqual([width, height], expected, PATHS[i]);
    assert.ok(colours > 200 && spread > 10, `${PATHS[i]}: ${colours} colours, spread ${spread}`);
  });
});

test('rendering a drawing of each kind again gives the committed bytes', () => {
  const sources = ['layer-icons/radar.svg', 'fish-species/squid.svg', 'thumbnails/ocean-currents-img.svg'];
  execFileSync('bash', [
    join(TOOL_DIR, 'pictures.sh'),
    work,
    ...sources.map((s) => join(TOOL_DIR, 'pictures', s)),
  ]);
  for (const path of [
    'images/layer-icons/radar.webp',
    'images/fish-species/squid.webp',
    'ocean-currents-img.png',
  ]) {
    assert.ok(readFileSync(join(work, path)).equals(readFileSync(join(PUBLIC_DIR, path))), path);
  }
});
