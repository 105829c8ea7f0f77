// A zone's sea-condition summary: when it was made, the area, the weather verdict and
// the statistics of each ocean layer inside the zone.
import { useLanguage } from '../../i18n/LocaleProvider';
import { LOCALE_TAG_OF, type Language } from '../../i18n/locale';
import { Dialog } from '../../ui/Dialog';
import { formatNumber, type LayerSummary, type ZoneSummary } from './zoneGeometry';
import type { ZoneText } from './zoneTexts';

// The day written as the UI language writes it: 16/12/2026 in Vietnamese, never the
// computer's own order, which would turn it into 12/16.
export function localTime(text: string | undefined, language: Language): string {
  const time = text ? new Date(text) : null;
  if (!time || Number.isNaN(time.getTime())) return '--';
  const pad = (n: number) => String(n).padStart(2, '0');
  return `${time.toLocaleDateString(LOCALE_TAG_OF[language])} ${pad(time.getHours())}:${pad(time.getMinutes())}`;
}

// "Min 27.46 °C • Max 30.10 °C • Mean 28.00 °C"
export function statLine(item: LayerSummary, text: ZoneText): string {
  const unit = item.unit ? ` ${item.unit}` : '';
  const value = (n: unknown) => formatNumber(n) + unit;
  const stats = item.stats ?? {};
  return text('summary.statLine', { min: value(stats.min), max: value(stats.max), mean: value(stats.mean) });
}

function Tag({ children }: { children: React.ReactNode }) {
  return <span className="pl-zone-tag">{children}</span>;
}

export function ZoneSummaryDialog(props: {
  open: boolean;
  zoneName: string;
  summary: ZoneSummary | null;
  text: ZoneText;
  onClose: () => void;
}) {
  const { summary, text } = props;
  const language = useLanguage();
  return (
    <Dialog
      open={props.open}
      onOpenChange={(open) => !open && props.onClose()}
      title={`${text('summary.modalTitle')}: ${props.zoneName}`}
      width={760}
    >
      {!summary ? (
        <p>{text('summary.none')}</p>
      ) : (
        <div className="pl-zone-summary" data-testid="zone-summary">
          <div className="pl-zone-tags">
            <Tag>
              {text('summary.generatedAt')}: {localTime(summary.generatedAt, language)}
            </Tag>
            <Tag>
              {text('summary.area')}: {formatNumber(summary.areaKm2)} km²
            </Tag>
            {summary.fallbackDepth !== undefined && summary.fallbackDepth !== null && (
              <Tag>
                {text('summary.depth')}: {summary.fallbackDepth} m
              </Tag>
            )}
          </div>
          {summary.weatherPolygonSummary && (
            <section className="pl-zone-box">
              <h4>{text('summary.weather')}</h4>
              <p>
                {text('summary.recommendation')}:{' '}
                {summary.weatherPolygonSummary.recommendationSummary || '--'}
              </p>
              <p>
                {text('summary.goodDays')}:{' '}
                {Array.isArray(summary.weatherPolygonSummary.goDays)
                  ? summary.weatherPolygonSummary.goDays.length
                  : 0}
              </p>
            </section>
          )}
          <h4>{text('summary.bioMetrics')}</h4>
          {!summary.layerSummaries?.length ? (
            <p>{text('summary.empty')}</p>
          ) : (
            <ul className="pl-zone-stats">
              {summary.layerSummaries.map((item, index) => (
                <li key={`${item.layerId ?? ''}-${index}`}>
                  <strong>{item.layerId || `layer-${index}`}</strong>{' '}
                  {item.success === false ? (
                    <span className="pl-zone-stat-error">{item.message || '--'}</span>
                  ) : (
                    <span>{statLine(item, text)}</span>
                  )}
                </li>
              ))}
            </ul>
          )}
        </div>
      )}
    </Dialog>
  );
}
