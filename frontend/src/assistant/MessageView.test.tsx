import { cleanup, fireEvent, render } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';

import { TooltipProvider } from '../ui/Tooltip';
import type { PageMessage } from './assistantChat';
import { MessageView } from './MessageView';
import { OwnVesselLine } from './OwnVesselLine';
import { useSpotBook } from './spots/spotBook';
import type { VesselPosition } from './spots/spotApi';
import { metaLine } from './transcriptView';

vi.mock('./cards/echartsLoader', () => ({ loadCharts: () => new Promise(() => {}) }));
const moves = vi.hoisted(() => ({ moveMapTo: vi.fn() }));
vi.mock('./mapMoves', () => moves);
const overlay = vi.hoisted(() => ({
  show: vi.fn<(card: { id: string }) => Promise<void>>(async () => undefined),
}));
vi.mock('./cardOverlay', async (original) => ({
  ...(await original<typeof import('./cardOverlay')>()),
  showCardOnMap: overlay.show,
}));

afterEach(cleanup);

function answer(parts: PageMessage['parts'], meta: Record<string, unknown> = {}): PageMessage {
  return { id: 'm1', role: 'assistant', text: 'x', parts, meta, createdAt: '' };
}

function view(message: PageMessage, onFocus = vi.fn()) {
  const { container } = render(
    <TooltipProvider>
      <ol>
        <MessageView message={message} language="en" onFocus={onFocus} />
      </ol>
    </TooltipProvider>,
  );
  return container;
}

describe('message view', () => {
  it('renders model Markdown without scripts, images or unsafe links', () => {
    const root = view(
      answer([
        {
          type: 'text',
          text: '**Sea** <script>window.hacked=1</script>\n\n![track](https://evil.example/t.png) [go](javascript:alert(1))',
        },
      ]),
    );
    const text = root.querySelector('[data-part="text"]') as HTMLElement;
    expect(text.querySelector('strong')?.textContent).toBe('Sea');
    expect(text.querySelector('script, img, a, iframe')).toBeNull();
    expect(text.textContent).toContain('<script>');
    expect(text.textContent).toContain('![track](https://evil.example/t.png)');
  });

  it('draws map and proposal cards; points move the chart', () => {
    const onFocus = vi.fn();
    const root = view(
      answer([
        {
          type: 'artifact',
          artifact: {
            type: 'map',
            id: 'a1-1',
            title: '',
            points: [
              { kind: 'own', lat: 10.5, lon: 107.25, label: null },
              { kind: 'spot', lat: 11, lon: 108, label: 'Hòn Tre' },
            ],
            lines: [],
          },
        },
        {
          type: 'artifact',
          artifact: {
            type: 'proposal',
            id: 'p1-2',
            title: 'Night squid',
            reason: 'Dark moon.',
            preset: 'ws-squid',
            oceanLayers: ['chl'],
            species: ['muc'],
            weatherLayers: ['wind-gusts', 'my-layer'],
            date: null,
            center: { lat: 12, lon: 110, zoom: 7 },
          },
        },
      ]),
      onFocus,
    );
    expect(root.querySelector('[data-card="map"] .sv-ai-card-title')?.textContent).toBe('Map of 2 points');
    expect(root.querySelectorAll('[data-testid="map-sketch"] circle')).toHaveLength(2);
    expect([...root.querySelectorAll('.sv-ai-map-legend li')].map((li) => li.textContent)).toEqual([
      'Own vessel',
      'Fishing spot',
    ]);
    const rows = root.querySelectorAll('.sv-ai-map-points button');
    expect(rows[0].textContent).toBe("Own vessel10°30.00'N 107°15.00'E");
    fireEvent.click(rows[1]);
    expect(onFocus).toHaveBeenCalledWith({ lat: 11, lon: 108, zoom: 10, label: 'Hòn Tre' });
    // The sketch shows the card on the chart as its button does.
    fireEvent.click(root.querySelector('[data-testid="map-sketch-show"]') as HTMLElement);
    fireEvent.click(root.querySelector('[data-testid="map-card-toggle"]') as HTMLElement);
    expect(overlay.show.mock.calls.map(([card]) => card.id)).toEqual(['a1-1', 'a1-1']);

    const proposal = root.querySelector('[data-card="proposal"]') as HTMLElement;
    expect([...proposal.querySelectorAll('.sv-ai-proposal-tags li')].map((li) => li.textContent)).toEqual([
      'Night squid',
      'ocean-chlorophyll',
      'ocean-temp-depth',
      'chl',
      'Squid',
      'Wind gusts',
      'Weather layer',
    ]);
    fireEvent.click(proposal.querySelector('[data-testid="proposal-view"]') as HTMLElement);
    expect(moves.moveMapTo).toHaveBeenLastCalledWith(
      { lat: 12, lon: 110, zoom: 7, label: 'Night squid' },
      'proposal',
    );
  });

  it('shows the stored text of an answer whose parts were unreadable, and only then', () => {
    const text = (root: HTMLElement) =>
      [...root.querySelectorAll('[data-part="text"]')].map((part) => part.textContent);
    const damaged = { ...answer([]), text: 'Ở bãi **đá**.' };
    expect(text(view(damaged))).toEqual(['Ở bãi đá.']);
    cleanup();
    expect(text(view({ ...answer([{ type: 'text', text: 'ok' }]), text: 'ok' }))).toEqual(['ok']);
    cleanup();
    expect(text(view({ ...damaged, pending: true }))).toEqual([]);
    cleanup();
    expect(text(view({ ...answer([]), text: '  ' }))).toEqual([]);
  });

  it('shows tokens and seconds under a finished answer, nothing without them', () => {
    const usage = {
      inputTokens: 1200,
      outputTokens: 34,
      cacheReadTokens: 1000,
      cacheWriteTokens: 0,
      thinkingTokens: 8,
    };
    expect(metaLine({ usage, durationMs: 12_345 }, 'en')).toEqual({
      text: '2,234 tokens · 12 s',
      detail: 'Input 1,200 · output 34 · cache 1,000 · thinking 8',
    });
    expect(metaLine({ durationMs: 9_500 }, 'vi')).toEqual({ text: '9,5 giây', detail: '' });
    expect(metaLine({ cancelled: false }, 'en')).toBeNull();
    const root = view(answer([{ type: 'text', text: 'ok' }], { usage, durationMs: 800 }));
    expect(root.querySelector('[data-testid="assistant-meta"]')?.textContent).toBe('2,234 tokens · 0.8 s');
  });
});

describe('own-vessel line', () => {
  const fix: VesselPosition = {
    mmsi: 574000123,
    name: null,
    isOwn: true,
    shipClass: 'A',
    lat: 10.25,
    lon: 107.5,
    cog: null,
    sog: null,
    heading: null,
    navStatus: null,
    positionAt: new Date().toISOString(),
  };

  it.each([
    ['its name', { name: ' Thanh Bình 05 ' }, 'Thanh Bình 05'],
    ['"Own vessel" without a name', { name: '  ' }, 'Own vessel'],
  ])('moves the chart to the vessel labelled with %s', (_, more, label) => {
    useSpotBook.setState({ own: { ...fix, ...more } });
    const { getByTestId } = render(<OwnVesselLine language="en" />);
    fireEvent.click(getByTestId('assistant-own'));
    expect(moves.moveMapTo).toHaveBeenLastCalledWith({ lat: 10.25, lon: 107.5, zoom: 10, label });
    useSpotBook.setState({ own: null });
  });
});
