import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, test } from 'node:test';
import { PbfReader } from 'pbf';
import { committed, TOOL_DIR } from './helpers.mjs';

const RANGES = [
  '0-255',
  '256-511',
  '768-1023',
  '3584-3839',
  '7680-7935',
  '8192-8447',
  '8448-8703',
  '8704-8959',
];
const work = mkdtempSync(join(tmpdir(), 'pelora-glyphs-'));
after(() => rmSync(work, { recursive: true, force: true }));

function readRange(bytes) {
  const stack = { glyphs: new Map() };
  new PbfReader(bytes).readFields((tag, _, pbf) => {
    if (tag !== 1) return;
    pbf.readMessage((t, s, p) => {
      if (t === 1) s.name = p.readString();
      else if (t === 2) s.range = p.readString();
      else if (t === 3) {
        const g = p.readMessage(
          (gt, glyph, gp) => {
            if (gt === 1) glyph.id = gp.readVarint();
            else if (gt === 2) glyph.bitmap = gp.readBytes();
            else if (gt === 3) glyph.width = gp.readVarint();
            else if (gt === 4) glyph.height = gp.readVarint();
            else if (gt === 5) glyph.left = gp.readSVarint();
            else if (gt === 6) glyph.top = gp.readSVarint();
            else if (gt === 7) glyph.advance = gp.readVarint();
          },
          { bitmap: null },
        );
        s.glyphs.set(g.id, g);
      }
    }, stack);
  });
  return stack;
}

test('regenerating a Latin and the Thai range, and the font licence, gives the committed bytes', () => {
  for (const first of ['0', '3584']) {
    execFileSync('/usr/bin/python3', [join(TOOL_DIR, 'glyphs.py'), work, join(work, 'OFL.txt'), first]);
  }
  for (const name of ['0-255', '3584-3839']) {
    assert.ok(readFileSync(join(work, `${name}.pbf`)).equals(committed('glyphs', `${name}.pbf`)), name);
  }
  assert.equal(readFileSync(join(work, 'OFL.txt'), 'utf8'), committed('OFL.txt').toString('utf8'));
});

test('every range is one "Noto Sans Regular" stack of distance-field glyphs inside its range', () => {
  for (const name of RANGES) {
    const stack = readRange(committed('glyphs', `${name}.pbf`));
    assert.equal(stack.name, 'Noto Sans Regular');
    assert.equal(stack.range, name);
    const [first, last] = name.split('-').map(Number);
    assert.ok(stack.glyphs.size > 60, `${name}: ${stack.glyphs.size} glyphs`);
    for (const g of stack.glyphs.values()) {
      assert.ok(g.id >= first && g.id <= last, `${name}: glyph ${g.id}`);
      const cells = g.width > 0 ? (g.width + 6) * (g.height + 6) : 0;
      assert.equal(g.bitmap?.length ?? 0, cells, `${name}: glyph ${g.id} bitmap`);
    }
  }
});

test('the letters of the labels are present, Thai and symbols from their fallback fonts', () => {
  const all = new Map();
  for (const name of RANGES)
    for (const [id, g] of readRange(committed('glyphs', `${name}.pbf`)).glyphs) all.set(id, g);
  for (const text of [
    'Hà Nội',
    'Đặc khu Trường Sa',
    'Quần đảo Hoàng Sa',
    'กรุงเทพมหานคร',
    'เกาะสมุย',
    '→ ≤ ° – …',
  ]) {
    for (const ch of text.normalize('NFC')) assert.ok(all.has(ch.codePointAt(0)), `${text}: ${ch}`);
  }
  // The baseline sits at the font's ascender below the glyph origin: capitals stand on
  // it, a descender goes below it.
  const top = (ch) => all.get(ch.codePointAt(0)).top;
  const bottom = (ch) => top(ch) - all.get(ch.codePointAt(0)).height;
  assert.equal(top('H'), top('E'));
  assert.ok(Math.abs(bottom('H') - -26) <= 1, `H stands on the baseline (${bottom('H')})`);
  assert.ok(bottom('p') < bottom('H') - 4, 'p descends');
  assert.ok(top('ệ') > top('e') + 3, 'the circumflex stands above the e');
});
