// The generated articles: one per ocean layer, built from the layer's record, and one
// per fish species, built from the species' model and its texts. Blocks are separated
// by blank lines and every section opens with a level-2 heading.
import { fillPlaceholders, LOCALE_TAG_OF, type Language } from '../i18n/locale';
import { SPECIES_CHINESE, SPECIES_MODELS, type FactorRow, type Range, type SpeciesModel } from './species';
import {
  REGION_IDS,
  type ArticleText,
  type GeneratorLabels,
  type OceanLayerText,
  type SpeciesText,
} from './types';

// A number in the language's format; whole numbers that read as years keep their digits.
export function formatNumber(value: number, language: Language): string {
  if (Number.isInteger(value) && value >= 1900 && value <= 2100) return String(value);
  return new Intl.NumberFormat(LOCALE_TAG_OF[language], { maximumFractionDigits: 3 }).format(value);
}

export function formatRange(range: Range | undefined, language: Language): string {
  const [low, high] = range ?? [null, null];
  if (low !== null && high !== null) return `${formatNumber(low, language)}–${formatNumber(high, language)}`;
  if (low !== null) return `≥ ${formatNumber(low, language)}`;
  if (high !== null) return `≤ ${formatNumber(high, language)}`;
  return '–';
}

// Months 1–12 → runs of consecutive months; a run ending in December joins one that
// starts in January.
export function monthRuns(months: number[]): [number, number][] {
  const sorted = [...new Set(months)].filter((m) => m >= 1 && m <= 12).sort((a, b) => a - b);
  const runs: [number, number][] = [];
  for (const month of sorted) {
    const last = runs[runs.length - 1];
    if (last && month === last[1] + 1) last[1] = month;
    else runs.push([month, month]);
  }
  if (runs.length > 1 && runs[0][0] === 1 && runs[runs.length - 1][1] === 12) {
    const first = runs.shift() as [number, number];
    runs[runs.length - 1][1] = first[1];
  }
  return runs;
}

export function formatMonths(months: number[], labels: GeneratorLabels): string {
  const runs = monthRuns(months);
  const name = (month: number) => (labels.months ? labels.months[month - 1] : String(month));
  const parts = runs.map(([first, last]) => (first === last ? name(first) : `${name(first)}–${name(last)}`));
  const joined = parts.join(` ${labels.and} `);
  return labels.monthWord ? `${labels.monthWord} ${joined}` : joined;
}

export function speciesName(model: SpeciesModel, language: Language): string {
  if (language === 'zh-CN' || language === 'zh-TW')
    return SPECIES_CHINESE[model.id]?.[language] ?? model.name.en;
  return model.name[language];
}

// The unit in parentheses at the end of a factor's label ("Water temperature (°C)" → "°C").
export function factorUnit(label: string): string {
  return /\(([^()]*)\)\s*$/.exec(label)?.[1] ?? '';
}

function eddyPreference(row: FactorRow, labels: GeneratorLabels): string {
  const cyc = row.cyc ?? 0;
  const anti = row.anti ?? 0;
  if (Math.abs(cyc - anti) < 0.02) return labels.eddyAlike;
  return anti > cyc ? labels.eddyWarm : labels.eddyCold;
}

function factorTable(layer: OceanLayerText, language: Language, labels: GeneratorLabels): string {
  const factor = layer.factor;
  if (!factor) return '';
  const rows = SPECIES_MODELS.flatMap((model) =>
    model.rows.filter((row) => row.f === factor).map((row) => ({ model, row })),
  ).sort((a, b) => b.row.w - a.row.w);
  if (rows.length === 0) return '';
  const threeColumns = factor === 'eddy' || rows.some(({ row }) => row.good !== undefined);
  const unit = factorUnit(labels.factors[factor]);
  const best = unit ? `${labels.bestRange} (${unit})` : labels.bestRange;
  const lines = threeColumns
    ? [`| ${labels.species} | ${best} | ${labels.importance} |`, '|---|---|--:|']
    : [`| ${labels.species} | ${labels.importance} |`, '|---|--:|'];
  for (const { model, row } of rows) {
    const name = speciesName(model, language);
    const weight = `${formatNumber(row.w, language)} %`;
    if (!threeColumns) lines.push(`| ${name} | ${weight} |`);
    else {
      const range = factor === 'eddy' ? eddyPreference(row, labels) : formatRange(row.good, language);
      lines.push(`| ${name} | ${range} | ${weight} |`);
    }
  }
  return `${labels.factorIntro}\n\n${lines.join('\n')}`;
}

export function oceanArticle(
  layer: OceanLayerText,
  language: Language,
  labels: GeneratorLabels,
  disclaimerShort: string,
): ArticleText {
  const fishing = [layer.fish, factorTable(layer, language, labels)].filter(Boolean).join('\n\n');
  const blocks = [
    layer.meaning,
    `## ${labels.whereToLook}\n${layer.look}`,
    `## ${labels.coloursAndUnits}\n- **${labels.unit}**: ${layer.unit}\n\n${layer.read}`,
    `## ${labels.forFishing}\n${fishing}`,
    `## ${labels.howToShow}\n${layer.show}`,
    disclaimerShort,
  ];
  return {
    id: layer.id,
    group: 'ocean',
    title: layer.title,
    summary: layer.summary,
    keywords: layer.keywords,
    body: blocks.join('\n\n'),
  };
}

function presenceLine(model: SpeciesModel, labels: GeneratorLabels): string {
  const stop = labels.fullStop;
  const found = model.regions.map((id) => labels.regions[id]).join(labels.listJoin);
  const missing = REGION_IDS.filter((id) => !model.regions.includes(id)).map((id) => labels.regions[id]);
  const parts = [`**${labels.foundIn}**: ${found}${stop}`];
  if (missing.length > 0) parts.push(`**${labels.notFoundIn}**: ${missing.join(labels.listJoin)}${stop}`);
  return `- ${parts.join(' ')}`;
}

function rowCells(row: FactorRow, language: Language, labels: GeneratorLabels): string {
  const good =
    row.f === 'eddy'
      ? eddyPreference(row, labels)
      : row.peak !== undefined
        ? `${formatRange(row.good, language)} (${formatNumber(row.peak, language)})`
        : formatRange(row.good, language);
  return `| ${labels.factors[row.f]} | ${good} | ${formatRange(row.limit, language)} | ${formatNumber(row.w, language)} % |`;
}

export function speciesArticle(
  model: SpeciesModel,
  text: SpeciesText,
  language: Language,
  labels: GeneratorLabels,
  disclaimerShort: string,
): ArticleText {
  const name = speciesName(model, language);
  const turningOn = [
    text.toolbar,
    fillPlaceholders(labels.habitatLine, { name }),
    presenceLine(model, labels),
  ];
  const missing = model.regions.length < REGION_IDS.length;
  const table = [
    `| ${labels.factor} | ${labels.goodRange} | ${labels.limits} | ${labels.weight} |`,
    '|---|---|---|--:|',
    ...model.rows.map((row) => rowCells(row, language, labels)),
  ].join('\n');
  const gate = fillPlaceholders(labels.gate, {
    sst: formatRange(model.gate.sst, language),
    depth: formatRange(model.gate.depth, language),
  });
  const season =
    model.priors.length > 0
      ? model.priors
          .map((box, index) => {
            const boxName = text.boxNames?.[index];
            const where = `${formatRange(box.lat, language)}°N, ${formatRange(box.lon, language)}°E`;
            const months = formatMonths(box.months, labels);
            return `- ${boxName ? `${boxName}: ` : ''}${months}, ${where}: **+${formatNumber(box.add, language)} ${labels.points}**`;
          })
          .join('\n')
      : (text.note ?? labels.noSeason);
  const blocks = [
    text.lives,
    `## ${labels.turningOn}\n${turningOn.join('\n')}`,
    ...(missing ? [labels.missingHint] : []),
    `## ${labels.tips}\n${text.tips.map((tip) => `- ${tip}`).join('\n')}`,
    `## ${labels.preferences}\n${labels.preferencesIntro}`,
    table,
    gate,
    `## ${labels.season}\n${season}`,
    disclaimerShort,
  ];
  return {
    id: `fish-${model.slug}`,
    group: 'fish',
    title: text.title,
    summary: text.summary,
    keywords: text.keywords,
    body: blocks.join('\n\n'),
  };
}
