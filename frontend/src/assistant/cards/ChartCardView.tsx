// A chart card: its title, a CSV copy button and the chart, drawn by ECharts once the
// library has loaded. Where it cannot load, the card shows its figures as CSV instead.
import { useEffect, useMemo, useRef, useState } from 'react';

import type { Language } from '../../i18n/locale';
import { CopyButton } from '../../ui/CopyButton';
import { assistantText } from '../assistantTexts';
import type { ChartCard } from './cardTypes';
import { chartCsv, chartOption } from './chartOption';
import { loadCharts } from './echartsLoader';

export function ChartCardView({ card, language }: { card: ChartCard; language: Language }) {
  const host = useRef<HTMLDivElement>(null);
  const [failed, setFailed] = useState(false);
  const csv = useMemo(() => chartCsv(card), [card]);

  useEffect(() => {
    let cancelled = false;
    let dispose = () => {};
    loadCharts().then(
      (charts) => {
        const element = host.current;
        if (cancelled || !element) return;
        const chart = charts.init(element, undefined, { renderer: 'canvas' });
        chart.setOption(chartOption(card) as Parameters<typeof chart.setOption>[0]);
        // The chart follows the card's size (panel resized, window maximized).
        const observer =
          typeof ResizeObserver === 'undefined' ? null : new ResizeObserver(() => chart.resize());
        observer?.observe(element);
        dispose = () => {
          observer?.disconnect();
          chart.dispose();
        };
      },
      () => {
        if (!cancelled) setFailed(true);
      },
    );
    return () => {
      cancelled = true;
      dispose();
    };
  }, [card]);

  return (
    <figure className="sv-ai-card sv-ai-chart" data-card="chart" data-card-id={card.id}>
      <figcaption className="sv-ai-card-head">
        <span className="sv-ai-card-title">{card.title}</span>
        <CopyButton
          className="sv-ai-action"
          label={assistantText('copyCsv', language)}
          copiedLabel={assistantText('copied', language)}
          text={() => csv}
        />
      </figcaption>
      {failed ? (
        <div className="sv-ai-chart-fallback" data-testid="chart-csv">
          <p>{assistantText('chartUnavailable', language)}</p>
          <pre>{csv}</pre>
        </div>
      ) : (
        <div
          className={card.kind === 'pie' ? 'sv-ai-chart-canvas is-pie' : 'sv-ai-chart-canvas'}
          ref={host}
        />
      )}
    </figure>
  );
}
