// A mini-map card: a sketch of its points and lines (a click on it shows the card on the
// chart, as the card's button does), a legend of the kinds it holds and the list of its
// first 30 points, each of which moves the chart there.
import { EyeOff, Map as MapIcon, MapPin } from 'lucide-react';

import type { Language } from '../../i18n/locale';
import { assistantText, type AssistantTextKey } from '../assistantTexts';
import { hideCardFromMap, showCardOnMap, useShownCard } from '../cardOverlay';
import { formatLatLon } from '../positionText';
import type { MapCard, MapPoint, PointKind } from './cardTypes';
import {
  KIND_COLOURS,
  LABELS_UP_TO,
  SKETCH_HEIGHT,
  SKETCH_WIDTH,
  sketchBounds,
  sketchPoint,
} from './mapSketch';

const LISTED_POINTS = 30;
const FOCUS_ZOOM = 10;

const KIND_TEXT: Record<PointKind, AssistantTextKey> = {
  own: 'kindOwn',
  vessel: 'kindVessel',
  spot: 'kindSpot',
  hotspot: 'kindHotspot',
  point: 'kindPoint',
};

export interface FocusTarget {
  lat: number;
  lon: number;
  zoom: number;
  label: string;
}

function Sketch({ card }: { card: MapCard }) {
  const bounds = sketchBounds(card);
  const labelled = card.points.length <= LABELS_UP_TO;
  return (
    <svg
      className="sv-ai-map-sketch"
      viewBox={`0 0 ${SKETCH_WIDTH} ${SKETCH_HEIGHT}`}
      role="img"
      aria-label={card.title}
      data-testid="map-sketch"
    >
      <rect width={SKETCH_WIDTH} height={SKETCH_HEIGHT} fill="#0b1a2a" />
      {card.lines.map((line, index) => (
        <polyline
          key={`l${index}`}
          points={line.coords.map(([lon, lat]) => sketchPoint(bounds, lon, lat).join(',')).join(' ')}
          fill="none"
          stroke="#38bdf8"
          strokeWidth={2}
          strokeOpacity={0.9}
          strokeLinejoin="round"
        />
      ))}
      {card.points.map((point, index) => {
        const [x, y] = sketchPoint(bounds, point.lon, point.lat);
        return (
          <g key={`p${index}`}>
            <circle cx={x} cy={y} r={5} fill={KIND_COLOURS[point.kind]} stroke="#ffffff" strokeWidth={1.5} />
            {labelled && point.label && (
              <text x={x + 8} y={y + 4} fontSize={11} fill="#eaf2fb">
                {point.label}
              </text>
            )}
          </g>
        );
      })}
    </svg>
  );
}

export function MapCardView({
  card,
  language,
  onFocus,
}: {
  card: MapCard;
  language: Language;
  onFocus: (target: FocusTarget) => void;
}) {
  const text = (key: AssistantTextKey, values?: Record<string, string>) =>
    assistantText(key, language, values);
  const kinds = [...new Set(card.points.map((point) => point.kind))];
  const pointName = (point: MapPoint) => point.label || text(KIND_TEXT[point.kind]);
  const shown = useShownCard((state) => state.id === card.id);
  return (
    <figure className="sv-ai-card sv-ai-map" data-card="map" data-card-id={card.id}>
      <figcaption className="sv-ai-card-head">
        <span className="sv-ai-card-title">
          {card.title || text('mapPoints', { n: String(card.points.length) })}
        </span>
        <button
          type="button"
          className="sv-link sv-ai-map-toggle"
          aria-pressed={shown}
          onClick={() => (shown ? hideCardFromMap() : void showCardOnMap(card))}
          data-testid="map-card-toggle"
        >
          {shown ? <EyeOff size={13} aria-hidden /> : <MapIcon size={13} aria-hidden />}
          {text(shown ? 'cardHideFromMap' : 'cardShowOnMap')}
        </button>
      </figcaption>
      <button
        type="button"
        className="sv-ai-map-sketch-button"
        title={text('cardShowOnMap')}
        aria-label={text('cardShowOnMap')}
        onClick={() => void showCardOnMap(card)}
        data-testid="map-sketch-show"
      >
        <Sketch card={card} />
      </button>
      {kinds.length > 1 && (
        <ul className="sv-ai-map-legend">
          {kinds.map((kind) => (
            <li key={kind}>
              <span className="sv-ai-map-dot" style={{ background: KIND_COLOURS[kind] }} aria-hidden />
              {text(KIND_TEXT[kind])}
            </li>
          ))}
        </ul>
      )}
      {card.points.length > 0 && (
        <ol className="sv-ai-map-points">
          {card.points.slice(0, LISTED_POINTS).map((point, index) => (
            <li key={index}>
              <button
                type="button"
                title={text('focusPoint')}
                onClick={() =>
                  onFocus({ lat: point.lat, lon: point.lon, zoom: FOCUS_ZOOM, label: point.label ?? '' })
                }
              >
                <MapPin size={13} aria-hidden style={{ color: KIND_COLOURS[point.kind] }} />
                <span className="sv-ai-map-name">{pointName(point)}</span>
                <span className="sv-ai-map-position">{formatLatLon(point.lat, point.lon)}</span>
              </button>
            </li>
          ))}
        </ol>
      )}
    </figure>
  );
}
