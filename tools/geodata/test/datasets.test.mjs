import assert from 'node:assert/strict';
import { test } from 'node:test';
import { buildPlaces, buildThaiIslands, buildVietnamIslands } from '../build-datasets.mjs';
import { boxesTouch, ringBox } from '../lib/clip.mjs';
import { distanceToRingKm } from '../lib/geometry.mjs';
import { VIEW_BOX } from '../lib/region.mjs';
import { islandRings } from '../lib/sources.mjs';
import { committed } from './helpers.mjs';

const text = (name) => committed(name).toString('utf8');
const features = (name) => JSON.parse(text(name)).features;
const ON_ISLAND_KM = 2;

test('regenerated datasets are byte for byte the committed ones', () => {
  assert.equal(buildPlaces(), text('places.geojson'));
  assert.equal(buildVietnamIslands(), text('vn-islands.geojson'));
  assert.equal(buildThaiIslands(), text('th-islands.geojson'));
});

test('every island point lies on or within 2 km of an island ring of the source coastline', () => {
  const rings = islandRings().map((ring) => ({ ring, box: ringBox(ring) }));
  const points = [
    ...features('th-islands.geojson'),
    ...features('vn-islands.geojson').filter((f) =>
      ['feature', 'zone-label', 'island-label'].includes(f.properties.kind),
    ),
  ];
  assert.ok(points.length > 60);
  const margin = 0.05;
  for (const f of points) {
    const [x, y] = f.geometry.coordinates;
    const near = rings.filter((r) => boxesTouch(r.box, [x - margin, y - margin, x + margin, y + margin]));
    const km = Math.min(Infinity, ...near.map((r) => distanceToRingKm([x, y], r.ring)));
    const name = f.properties.label ?? f.properties.name_en;
    assert.ok(km <= ON_ISLAND_KM, `${name} at ${x}, ${y} is ${km.toFixed(1)} km from any island`);
  }
});

test('the Vietnamese islands dataset holds its kinds with their fields', () => {
  const all = features('vn-islands.geojson');
  const count = (kind) => all.filter((f) => f.properties.kind === kind).length;
  assert.deepEqual(
    ['zone', 'zone-label', 'extent', 'island', 'island-label', 'feature', 'archipelago'].map(count),
    [13, 11, 2, 2, 2, 19, 2],
  );
  for (const f of all.filter((f) => f.properties.kind === 'zone')) {
    assert.equal(f.geometry.type, 'MultiPolygon');
    assert.equal(f.properties.fullName, `Đặc khu ${f.properties.name}`);
    assert.ok(['hoang-sa', 'truong-sa', null].includes(f.properties.archipelago));
  }
  const archipelagoZones = all.filter((f) => f.properties.kind === 'zone' && f.properties.archipelago);
  assert.deepEqual(
    archipelagoZones.map((f) => f.properties.name),
    ['Hoàng Sa', 'Trường Sa'],
  );
  const features19 = all.filter((f) => f.properties.kind === 'feature').map((f) => f.properties.archipelago);
  assert.deepEqual(
    [features19.filter((a) => a === 'hoang-sa').length, features19.filter((a) => a === 'truong-sa').length],
    [8, 11],
  );
  for (const f of all.filter((f) => f.properties.kind === 'archipelago')) {
    assert.match(f.properties.label, /^Quần đảo .+\n\(Việt Nam\)$/);
  }
});

test('place labels and Thai islands carry their names and lie in the view box', () => {
  const places = features('places.geojson');
  assert.equal(places.filter((f) => f.properties.class === 'country').length, 17);
  assert.equal(places.filter((f) => f.properties.class === 'city' && f.properties.rank === 1).length, 14);
  const islands = features('th-islands.geojson');
  for (const f of [...places, ...islands]) {
    const p = f.properties;
    const [x, y] = f.geometry.coordinates;
    assert.ok(x >= VIEW_BOX[0] && x <= VIEW_BOX[2] && y >= VIEW_BOX[1] && y <= VIEW_BOX[3], p.name_en);
    assert.ok([1, 2].includes(p.rank), p.name_en);
    for (const key of ['name_vi', 'name_en', 'name_th']) {
      if (key === 'name_th' && p.class === 'city' && p.name_th === undefined) continue;
      assert.ok(
        typeof p[key] === 'string' && p[key].trim() === p[key] && p[key] !== '',
        `${p.name_en} ${key}`,
      );
      assert.equal(p[key], p[key].normalize('NFC'));
    }
  }
  for (const f of islands) {
    assert.ok(['island', 'archipelago'].includes(f.properties.kind));
    const prefix = f.properties.kind === 'archipelago' ? 'Quần đảo ' : 'Đảo ';
    assert.ok(f.properties.name_vi.startsWith(prefix), f.properties.name_vi);
  }
  // Thai names come with every Thai city.
  const thai = places.filter(
    (f) => f.properties.class === 'city' && /[\u0E00-\u0E7F]/.test(f.properties.name_th ?? ''),
  );
  assert.ok(thai.length >= 30, `${thai.length} cities with Thai names`);
});
