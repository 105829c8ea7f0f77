import { describe, expect, it } from 'vitest';

import { asMap, MapDouble } from '../testing/mapDouble';
import { buildOfflineStyle } from './offlineStyle';
import { fontFor, GlyphRewriter, pickFont } from './fonts';

describe('font picking', () => {
  it.each([
    [['Open Sans Bold'], ['Noto Sans Regular', 'Open Sans Bold'], 'Open Sans Bold'],
    [['Regular'], ['Noto Sans Bold', 'Noto Sans Regular'], 'Noto Sans Regular'],
    [['Regular'], ['Noto Sans Bold', 'Noto Sans Italic'], 'Noto Sans Italic'],
    [['Regular'], ['Noto Sans Black', 'Noto Sans Medium'], 'Noto Sans Black'],
    [['Bold'], ['Noto Sans Regular', 'Noto Sans SemiBold', 'Noto Sans Bold'], 'Noto Sans Bold'],
    [['Roboto Medium'], ['Noto Sans Regular', 'Noto Sans Black'], 'Noto Sans Black'],
    [['Bold'], ['Noto Sans Regular'], 'Noto Sans Regular'],
    [['Bold'], [], undefined],
  ])('wanted %j of %j gives %s', (wanted, available, expected) =>
    expect(pickFont(wanted, available)).toBe(expected),
  );

  it('gives the offline font for both weights on the offline style', () => {
    const map = new MapDouble({ style: buildOfflineStyle() });
    expect(fontFor(asMap(map), false)).toEqual(['Noto Sans Regular']);
    expect(fontFor(asMap(map), true)).toEqual(['Noto Sans Regular']);
    expect(fontFor(asMap(new MapDouble()), true)).toEqual(['Noto Sans Bold']);
  });
});

describe('glyph rewrite', () => {
  const rewriter = new GlyphRewriter();
  rewriter.track({
    version: 8,
    glyphs: 'https://tiles.example/fonts/{fontstack}/{range}.pbf?key=a',
    sources: {},
    layers: [
      { id: 'a', type: 'symbol', source: 's', layout: { 'text-font': ['Noto Sans Regular'] } },
      { id: 'b', type: 'symbol', source: 's', layout: { 'text-font': ['Noto Sans Bold', 'Arial Bold'] } },
    ],
  });

  it('sends a stack of two bold fonts to the one font the style has', () => {
    const url = 'https://tiles.example/fonts/Noto%20Sans%20Bold%2CArial%20Bold/0-255.pbf?key=a';
    expect(rewriter.rewrite(url, 'Glyphs')).toBe(
      'https://tiles.example/fonts/Noto%20Sans%20Regular/0-255.pbf?key=a',
    );
  });

  it('leaves alone the one font it has, other kinds and other addresses', () => {
    const url = 'https://tiles.example/fonts/Noto%20Sans%20Regular/256-511.pbf?key=a';
    expect(rewriter.rewrite(url, 'Glyphs')).toBe(url);
    const tile = 'https://tiles.example/fonts/Arial/0-255.pbf?key=a';
    expect(rewriter.rewrite(tile, 'Tile')).toBe(tile);
    expect(rewriter.rewrite('https://other.example/x', 'Glyphs')).toBe('https://other.example/x');
  });

  it('takes a font stack it cannot decode as it stands', () => {
    const url = 'https://tiles.example/fonts/Bold%E0%A4/0-255.pbf?key=a';
    expect(rewriter.rewrite(url, 'Glyphs')).toBe(
      'https://tiles.example/fonts/Noto%20Sans%20Regular/0-255.pbf?key=a',
    );
  });
});
