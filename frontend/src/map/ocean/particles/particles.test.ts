import { describe, expect, it } from 'vitest';

import { testLayerSpec } from '../testing/layerSpec';
import type { OceanFeatureCollection } from '../types';
import { buildFlowField, flowAt, gridPhase, mercatorX, mercatorY, worldSize } from './flowField';
import { FrameBudget } from './frameBudget';
import { paletteIndex, paletteTable } from './particleHandler';
import { wantsHalo, withLocalFrame } from './particleRenderer';
import {
  ALIVE,
  LEAVING,
  MAX_PARTICLES,
  ParticleSystem,
  STEP_WRAP,
  TRAIL_SLOTS,
  particleCount,
} from './particleSystem';

function answer(points: [number, number, number, number][], spacing?: number): OceanFeatureCollection {
  return {
    type: 'FeatureCollection',
    ...(spacing === undefined ? {} : { spacing }),
    features: points.map(([lon, lat, u, v]) => ({
      type: 'Feature',
      geometry: { type: 'Point', coordinates: [lon, lat] },
      properties: { u, v },
    })),
  };
}

// A regular grid of samples `step` pixels apart at zoom `zoom`, shifted by `shift`
// pixels, with the flow given per (column, row).
function gridAnswer(
  zoom: number,
  step: number,
  shift: number,
  flow: (i: number, j: number) => [number, number] | null,
) {
  const world = worldSize(zoom);
  const points: [number, number, number, number][] = [];
  for (let j = 0; j < 4; j++)
    for (let i = 0; i < 4; i++) {
      const f = flow(i, j);
      if (!f) continue;
      const x = (world / 2 + shift + i * step) / world;
      const y = (world / 2 + shift + j * step) / world;
      const lon = x * 360 - 180;
      const lat = (Math.atan(Math.sinh(Math.PI * (1 - 2 * y))) * 180) / Math.PI;
      points.push([lon, lat, ...f]);
    }
  return answer(points, step);
}

const rect = { x0: 0.4, y0: 0.4, x1: 0.6, y1: 0.6 };

describe('particle count', () => {
  it.each([
    [1920, 1080, 3, 4937],
    [100, 100, 1, 64],
    [4000, 3000, 5, 8192],
    [1000, 1000, 9, 5000],
  ])('%i × %i px at density %i gives %i', (w, h, density, expected) => {
    expect(particleCount(w, h, density)).toBe(expected);
  });
});

describe('flow field', () => {
  it('finds the grid phase across the cell edge by the circular mean', () => {
    // Points at 0.95 and 1.05 cells: a plain mean of the fractions would say 0.5.
    const phase = gridPhase([0.95, 2.05, 0.97, 3.03], 1);
    expect(Math.min(phase, 1 - phase)).toBeLessThan(0.01);
    expect(gridPhase([0.25, 1.25, 7.25], 1)).toBeCloseTo(0.25, 9);
  });

  it('puts each sample in its own cell, with the spacing the answer gives', () => {
    const field = buildFlowField(
      gridAnswer(6, 20, 7, (i, j) => [i, j]),
      6,
    )!;
    expect(field.cell).toBeCloseTo(20 / worldSize(6), 12);
    expect([field.nx, field.ny, field.count]).toEqual([4, 4, 16]);
    expect(field.maxSpeed).toBeCloseTo(Math.hypot(3, 3), 3);
    const out = [0, 0];
    // The centre of cell (2, 1) gives its own value.
    expect(flowAt(field, field.x0 + 2 * field.cell, field.y0 + field.cell, out)).toBe(true);
    expect(out[0]).toBeCloseTo(2, 3);
    expect(out[1]).toBeCloseTo(1, 3);
  });

  it('takes the median neighbour distance when the answer gives no spacing', () => {
    const withSpacing = buildFlowField(
      gridAnswer(5, 30, 0, () => [1, 0]),
      5,
    )!;
    const without = gridAnswer(5, 30, 0, () => [1, 0]);
    delete without.spacing;
    expect(buildFlowField(without, 5)!.cell).toBeCloseTo(withSpacing.cell, 4);
  });

  it('blends only the cells with data and gives no flow with too little weight', () => {
    // Cell (1, 1) is missing.
    const field = buildFlowField(
      gridAnswer(6, 20, 0, (i, j) => (i === 1 && j === 1 ? null : [i === 2 ? 3 : 1, 0])),
      6,
    )!;
    const out = [0, 0];
    const at = (fx: number, fy: number) =>
      flowAt(field, field.x0 + fx * field.cell, field.y0 + fy * field.cell, out) ? out[0] : null;
    // Half way between (1, 0) [u 1] and (2, 0) [u 3] on the row above the gap.
    expect(at(1.5, 0)).toBeCloseTo(2, 5);
    // Between (1, 1) missing and (2, 1) [u 3]: renormalised to the cell with data.
    expect(at(1.5, 1)).toBeCloseTo(3, 5);
    // Right on the missing cell: its weight is all there is.
    expect(at(1, 1)).toBeNull();
    // Outside the grid's half-cell border.
    expect(at(-0.6, 0)).toBeNull();
    expect(at(3.4, 3)).not.toBeNull();
    expect(at(3.5, 3)).toBeNull();
  });

  it('gives no field without points or for a grid beyond the cell limit', () => {
    expect(buildFlowField(answer([]), 5)).toBeNull();
    expect(buildFlowField({ type: 'FeatureCollection', features: [] }, 5)).toBeNull();
    expect(
      buildFlowField(
        answer(
          [
            [-170, -80, 1, 1],
            [170, 80, 1, 1],
          ],
          1,
        ),
        10,
      ),
    ).toBeNull();
  });

  it('uses the Web Mercator of the map', () => {
    expect(mercatorX(0)).toBe(0.5);
    expect(mercatorY(0)).toBeCloseTo(0.5, 12);
    expect(mercatorY(90)).toBeCloseTo(mercatorY(85.05112878), 12);
    expect(mercatorY(85.05112878)).toBeCloseTo(0, 6);
  });
});

function seeded(seed = 7): () => number {
  let s = seed;
  return () => {
    s = (s * 1103515245 + 12345) % 2147483648;
    return s / 2147483648;
  };
}

describe('particle system', () => {
  const eastward = buildFlowField(
    answer(
      [...Array(21)].flatMap((_, j) =>
        [...Array(21)].map((__, i): [number, number, number, number] => [-36 + 3.6 * i, -36 + 3.6 * j, 1, 0]),
      ),
    ),
    2,
  );

  it('moves alive particles by the advance times the root of the speed', () => {
    const system = new ParticleSystem(seeded());
    system.field = eastward;
    system.populate(100, rect);
    const i = [...Array(100).keys()].find((k) => system.state[k] === ALIVE)!;
    system.life[i] = 100;
    const [x, y] = [system.x[i], system.y[i]];
    system.simulate(0.05, 2, rect);
    expect(system.x[i] - x).toBeCloseTo((60 * 0.05) / worldSize(2), 12);
    expect(system.y[i]).toBe(y);
  });

  it('lets a particle leave when the flow under it ends', () => {
    const system = new ParticleSystem(seeded());
    system.field = eastward;
    system.populate(10, rect);
    system.state[0] = ALIVE;
    system.x[0] = 0.999;
    system.age[0] = 1;
    system.life[0] = 4;
    system.simulate(0.01, 2, { x0: 0, y0: 0, x1: 1, y1: 1 });
    expect(system.state[0]).toBe(LEAVING);
    expect(system.life[0]).toBeCloseTo(1.01 + 0.45, 5);
  });

  it('records a trail position every 0.075 s and keeps trails continuous across the step wrap', () => {
    const system = new ParticleSystem(seeded());
    system.field = eastward;
    system.populate(4, rect);
    system.step = STEP_WRAP - 2;
    system.birth.fill(STEP_WRAP - 5);
    const slots: number[] = [];
    for (let k = 0; k < 8; k++) slots.push(system.tick(0.05));
    const recorded = slots.filter((s) => s >= 0);
    // 0.4 s gives five records; the slots run on through the wrap without a jump.
    expect(recorded).toHaveLength(5);
    recorded.slice(1).forEach((s, k) => expect(s).toBe((recorded[k] + 1) % TRAIL_SLOTS));
    expect(system.step).toBe(3);
    // Birth steps moved with the step, so old positions still count as after birth.
    expect(system.birth[0]).toBe(-5);
    expect(system.clock).toBeLessThan(0.075);
  });

  it('keeps stored positions when the local frame moves', () => {
    const system = new ParticleSystem(seeded());
    system.populate(3, rect);
    system.tick(0.08);
    const before = [0, 1, 2].map(
      (i) => system.originX + system.scale * system.ring[(1 * MAX_PARTICLES + i) * 2],
    );
    system.rebase(0.51, 0.49, 9.4);
    expect(system.scale).toBe(1 / worldSize(9));
    // Within a hundredth of a pixel at the new zoom (the ring holds 32-bit floats).
    [0, 1, 2].forEach((i) => {
      const after = system.originX + system.scale * system.ring[(1 * MAX_PARTICLES + i) * 2];
      expect(Math.abs(after - before[i]) / system.scale).toBeLessThan(0.01);
    });
  });

  it('renews the population within 1.5 s after a reshuffle', () => {
    const system = new ParticleSystem(seeded());
    system.field = eastward;
    system.populate(200, rect);
    system.age.fill(0.1);
    system.reshuffle();
    for (let i = 0; i < 200; i++) expect(system.life[i]).toBeLessThanOrEqual(0.1 + 1.45 + 1e-6);
  });
});

describe('particle drawing', () => {
  it.each([
    [null, true],
    [[1, 1, 1, 1], true],
    [[0, 0, 0, 1], false],
    [[0.2, 0.9, 0.2, 1], true],
    [[0.2, 0.2, 0.9, 1], false],
  ] as const)('colour %j has a halo: %s', (colour, halo) => {
    expect(wantsHalo(colour as never)).toBe(halo);
  });

  it('combines the map matrix with the local frame', () => {
    const identity = [1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1];
    const m = withLocalFrame(identity, 0.25, 0.75, 0.5);
    // A stored (2, 4) lands at origin + scale × stored.
    const x = m[0] * 2 + m[4] * 4 + m[12];
    const y = m[1] * 2 + m[5] * 4 + m[13];
    expect([x, y]).toEqual([1.25, 2.75]);
  });

  it('colours by speed through the palette table', () => {
    const spec = testLayerSpec('ocean-currents', { unit: 'm/s', vector: true });
    const table = paletteTable(
      [
        { t: 0, color: '#000000' },
        { t: 1, color: '#ff0000' },
      ],
      [0, 2],
      spec,
    );
    expect(paletteIndex(1, 0, 2, 'linear')).toBe(128);
    expect(paletteIndex(5, 0, 2, 'linear')).toBe(255);
    expect(paletteIndex(-1, 0, 2, 'linear')).toBe(0);
    expect([...table.subarray(255 * 4, 256 * 4)]).toEqual([255, 0, 0, 255]);
  });
});

describe('frame budget', () => {
  it('drops a quarter of the particles after a second below 20 frames per second, and grows back with room', () => {
    const budget = new FrameBudget();
    for (let k = 0; k < 15; k++) budget.frame(70, 8192);
    expect(budget.cap).toBe(6144);
    // Pauses count for nothing.
    budget.frame(5000, 6144);
    expect(budget.cap).toBe(6144);
    for (let k = 0; k < 60; k++) budget.frame(17, 6144);
    expect(budget.cap).toBe(Math.round(6144 * 1.1));
    for (let k = 0; k < 200; k++) budget.frame(90, 64);
    expect(budget.cap).toBeGreaterThanOrEqual(64);
  });
});
