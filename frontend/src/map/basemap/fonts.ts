// Fonts of the current style, the choice of a font for a wanted one, and the rewrite
// of glyph requests for font stacks the style's glyph server does not have.
import type { Map as MapLibreMap, RequestParameters, ResourceType, StyleSpecification } from 'maplibre-gl';

const HEAVY = /\b(bold|semibold|semi bold|medium|black|heavy|extrabold)\b/i;

export function isHeavy(font: string): boolean {
  return HEAVY.test(font);
}

export function pickFont(wanted: readonly string[], available: readonly string[]): string | undefined {
  const exact = wanted.find((f) => available.includes(f));
  if (exact) return exact;
  if (!available.length) return undefined;
  const regular =
    available.find((f) => /regular/i.test(f)) ?? available.find((f) => !isHeavy(f)) ?? available[0];
  if (wanted.some(isHeavy))
    return available.find((f) => /\bbold\b/i.test(f)) ?? available.find(isHeavy) ?? regular;
  return regular;
}

// The distinct single fonts of the style's symbol layers.
export function styleFonts(style: StyleSpecification | undefined): string[] {
  const fonts = new Set<string>();
  for (const layer of style?.layers ?? []) {
    if (layer.type !== 'symbol') continue;
    const font = layer.layout?.['text-font'];
    if (Array.isArray(font) && font.length === 1 && typeof font[0] === 'string') fonts.add(font[0]);
  }
  return [...fonts];
}

export function fontFor(map: MapLibreMap, bold: boolean): string[] {
  const pick = pickFont([bold ? 'Bold' : 'Regular'], styleFonts(map.getStyle()));
  return [pick ?? (bold ? 'Noto Sans Bold' : 'Noto Sans Regular')];
}

function escapeRegExp(text: string): string {
  return text.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
}

// The style's glyph template as a pattern capturing the font stack and the range.
export function glyphPattern(template: string): RegExp | null {
  if (!template.includes('{fontstack}') || !template.includes('{range}')) return null;
  const source = escapeRegExp(template)
    .replace(escapeRegExp('{fontstack}'), '(.*?)')
    .replace(escapeRegExp('{range}'), '(\\d+-\\d+)');
  return new RegExp(`^${source}$`);
}

// Keeps the fonts and glyph template of the style last loaded and rewrites glyph
// requests to a font that style has.
export class GlyphRewriter {
  private fonts: string[] = [];
  private template = '';
  private pattern: RegExp | null = null;

  track(style: StyleSpecification | undefined): void {
    this.fonts = styleFonts(style);
    this.template = typeof style?.glyphs === 'string' ? style.glyphs : '';
    this.pattern = glyphPattern(this.template);
  }

  rewrite(url: string, kind: string | undefined): string {
    if (kind !== 'Glyphs' || !this.pattern || !this.fonts.length) return url;
    const match = this.pattern.exec(url);
    if (!match) return url;
    let stack = match[1];
    try {
      stack = decodeURIComponent(stack);
    } catch {
      // Left as it came.
    }
    const wanted = stack
      .split(',')
      .map((f) => f.trim())
      .filter(Boolean);
    if (wanted.length === 1 && this.fonts.includes(wanted[0])) return url;
    const font = pickFont(wanted, this.fonts);
    if (!font) return url;
    return this.template.replace('{fontstack}', encodeURIComponent(font)).replace('{range}', match[2]);
  }
}

export type TransformRequest = (url: string, kind?: ResourceType) => RequestParameters | undefined;
