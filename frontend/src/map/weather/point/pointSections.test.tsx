import { act, cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import { LocaleProvider } from '../../../i18n/LocaleProvider';
import { PointSections } from './PointSections';
import { PointAnswerError, POINT_TIME_LIMIT_MS, pointRequestUrl, responseOf } from './pointRequests';

// The service's answers by address, as the web view's fetch would give them: a body, or
// a status and body as `reply(status, body)`; the request's abort ends a reply not given.
const pageRequest = vi.fn();
const REPLY = Symbol('reply');
const reply = (status: number, body: unknown) => ({ [REPLY]: true, status, body });
vi.stubGlobal(
  'fetch',
  (url: string, init: RequestInit) =>
    new Promise((resolve, reject) => {
      init.signal?.addEventListener('abort', () => reject(new DOMException('aborted', 'AbortError')));
      Promise.resolve(pageRequest(url)).then((answer: unknown) => {
        const { status, body } =
          typeof answer === 'object' && answer !== null && REPLY in answer
            ? (answer as unknown as { status: number; body: unknown })
            : { status: 200, body: answer };
        resolve({ ok: status >= 200 && status < 300, status, json: async () => body });
      }, reject);
    }),
);
vi.mock('../weatherKeys', () => ({ fetchWeatherKeys: () => Promise.resolve({ id: 'cid', secret: 'sec' }) }));

const KEYS = { id: 'cid', secret: 's&c' };
const HOUR = 3600;
const now = Math.floor(Date.now() / 1000);

const ANSWERS: Record<string, unknown> = {
  alerts: {
    success: true,
    error: null,
    response: [
      {
        details: { type: 'GL.W', name: 'GALE WARNING' },
        timestamps: { begins: now - HOUR, expires: now + 6 * HOUR },
      },
      {
        details: { type: 'X', name: '<img src=x onerror="window.hit=1">' },
        timestamps: { begins: now + HOUR, expires: now + 3 * HOUR },
      },
    ],
  },
  threats: {
    success: true,
    error: null,
    response: [{ periods: [{ storms: [{ phrase: { long: 'Thunderstorms moving NE at 20 kn' } }] }] }],
  },
  impacts: { success: true, error: { code: 'warn_no_data', description: 'No data' }, response: [] },
  conditions: {
    success: true,
    error: null,
    response: [
      {
        periods: [
          {
            dateTimeISO: '2026-12-14T15:00:00+07:00',
            weatherPrimary: 'Mostly Cloudy',
            tempC: 27.4,
            windSpeedKPH: 27.78,
            windGustKPH: 40,
            dewpointC: 23,
            humidity: 80,
            pressureMB: 1010,
            visibilityKM: 10,
            sky: 75,
            precipMM: 0.5,
          },
        ],
      },
    ],
  },
  forecasts: {
    success: true,
    error: null,
    response: [
      {
        periods: [
          {
            dateTimeISO: '2026-12-14T18:00:00+07:00',
            weatherPrimary: 'Showers',
            tempC: 26,
            windSpeedMinKPH: 18.52,
            windSpeedMaxKPH: 37.04,
            precipMM: 2,
          },
        ],
      },
    ],
  },
};

function answerFor(url: string): unknown {
  const endpoint = new URL(url).pathname.split('/')[1];
  return ANSWERS[endpoint];
}

function show(tag = 'en-US') {
  localStorage.setItem('umi_locale', tag);
  return render(
    <LocaleProvider>
      <PointSections lat={10.5} lon={108.25} />
    </LocaleProvider>,
  );
}

const section = (name: string) => document.querySelector(`[data-point-section="${name}"]`);

beforeEach(() => {
  pageRequest.mockReset();
  pageRequest.mockImplementation((url: string) => Promise.resolve(answerFor(url)));
});
afterEach(() => {
  cleanup();
  localStorage.clear();
});

describe('the weather service at a point', () => {
  it('asks each section in the service form, keys in the query', () => {
    const at = (s: Parameters<typeof pointRequestUrl>[1]) =>
      pointRequestUrl('http://127.0.0.1:9/weather-data/', s, 10.123456, -108.5, KEYS);
    expect(at('alerts')).toBe(
      'http://127.0.0.1:9/weather-data/alerts/within?p=10.1235%2C-108.5&radius=50mi&limit=10&client_id=cid&client_secret=s%26c',
    );
    expect(at('threats')).toContain('/weather-data/threats?p=10.1235%2C-108.5&radius=50mi&');
    expect(at('impacts')).toContain(
      '/weather-data/impacts?p=10.1235%2C-108.5&activity=general&minseverity=1&',
    );
    expect(at('conditions')).toContain('/weather-data/conditions?p=10.1235%2C-108.5&client_id=');
    expect(at('forecast')).toContain('/weather-data/forecasts?p=10.1235%2C-108.5&filter=3hr&limit=7&');
  });

  // Only a success status whose answer is not refused gives data; only the service's
  // "no data" answer is empty; everything else fails, so no section says "nothing
  // nearby" when nothing was read.
  it.each([
    [200, { success: true, error: null, response: [{ a: 1 }] }, [{ a: 1 }]],
    [200, { success: true, response: { a: 1 } }, [{ a: 1 }]],
    [200, { response: [] }, []],
    [200, { success: true, error: { code: 'warn_no_data' }, response: [] }, []],
    [200, { success: true, error: { code: 'warn_invalid_param' }, response: [] }, 'failed'],
    [200, { success: false, error: { code: 'invalid_location' } }, 'failed'],
    [400, { success: false, error: { code: 'invalid_location' } }, 'failed'],
    [401, { success: false, error: { code: 'invalid_client' } }, 'failed'],
    [200, { success: false, error: { code: 'warn_no_data' }, response: [] }, 'failed'],
    [502, { message: 'Bad gateway' }, 'failed'],
    [503, { success: true, error: null, response: [] }, 'failed'],
    [429, { success: true, error: { code: 'warn_no_data' }, response: [] }, 'failed'],
    [200, { message: 'Internal server error' }, 'failed'],
    [200, { success: true, error: null }, 'failed'],
    [200, 'Bad gateway', 'failed'],
    [200, null, 'failed'],
  ])('reads status %i with %j', (status, answer, wanted) => {
    if (wanted === 'failed') expect(() => responseOf(status, answer)).toThrow(PointAnswerError);
    else expect(responseOf(status, answer)).toEqual(wanted);
  });

  it('shows every section in order, as text, the impacts only when there are some', async () => {
    show();
    await screen.findByText('GALE WARNING');
    await screen.findByText('Showers');
    expect(
      [...document.querySelectorAll('[data-point-section]')].map((n) => n.getAttribute('data-point-section')),
    ).toEqual(['alerts', 'threats', 'conditions', 'forecast']);
    expect(section('alerts')!.querySelector('img')).toBeNull();
    expect(section('alerts')!.textContent).toContain('<img src=x onerror="window.hit=1">');
    expect(section('alerts')!.textContent).toMatch(/GALE WARNINGuntil /);
    expect(section('alerts')!.textContent).toMatch(/from .* until .*$/);
    expect(section('threats')!.textContent).toContain('Thunderstorms moving NE at 20 kn');
    expect(section('forecast')!.textContent).toContain('Showers26 °C10–20 kn2 mm');
  });

  it('expands and collapses the conditions card', async () => {
    show();
    await screen.findByText('Mostly Cloudy');
    const rows = () => [...section('conditions')!.querySelectorAll('tr')].map((r) => r.textContent);
    expect(rows()).toEqual(['Temperature27 °C', 'Wind15 kn']);
    act(() => void fireEvent.click(screen.getByRole('button', { name: 'Full Details' })));
    expect(rows()).toEqual([
      'Temperature27 °C',
      'Wind15 kn',
      'Gusts22 kn',
      'Dew point23 °C',
      'Humidity80 %',
      'Pressure1010 hPa',
      'Visibility10 km',
      'Cloud cover75 %',
      'Precipitation0.5 mm',
    ]);
    act(() => void fireEvent.click(screen.getByRole('button', { name: 'Hide Details' })));
    expect(rows()).toHaveLength(2);
  });

  it('says a failed section failed, keeps the others, and tries it again on request', async () => {
    ANSWERS.impacts = {
      success: true,
      response: [{ periods: [{ impacts: [{ phrase: { long: 'Rough seas' }, severity: 2 }] }] }],
    };
    pageRequest.mockImplementation((url: string) =>
      url.includes('/threats') ? Promise.reject(new Error('offline')) : Promise.resolve(answerFor(url)),
    );
    show('vi-VN');
    await screen.findByText('Không tải được phần này.', { exact: false });
    expect(section('threats')!.querySelector('[data-point-state="failed"]')).not.toBeNull();
    await screen.findByText('GALE WARNING');
    await waitFor(() =>
      expect(section('impacts')!.textContent).toBe('Ảnh hưởng của thời tiếtRough seasMức 2'),
    );
    expect(screen.getByRole('button', { name: 'Đầy đủ chi tiết' })).toBeTruthy();
    pageRequest.mockImplementation((url: string) => Promise.resolve(answerFor(url)));
    act(() => void fireEvent.click(screen.getByRole('button', { name: 'Thử lại' })));
    await waitFor(() => expect(section('threats')!.textContent).toContain('Thunderstorms moving NE'));
  });

  it('fails the alerts behind a gateway error and a stalled link, never "no alerts"', async () => {
    vi.useFakeTimers({ shouldAdvanceTime: true });
    try {
      pageRequest.mockImplementation((url: string) =>
        url.includes('/alerts/')
          ? reply(502, { message: 'Bad gateway' })
          : url.includes('/threats')
            ? new Promise(() => {})
            : answerFor(url),
      );
      show();
      await waitFor(() =>
        expect(section('alerts')!.querySelector('[data-point-state="failed"]')).not.toBeNull(),
      );
      expect(section('threats')!.querySelector('[data-point-state="loading"]')).not.toBeNull();
      await act(async () => void vi.advanceTimersByTime(POINT_TIME_LIMIT_MS));
      await waitFor(() =>
        expect(section('threats')!.querySelector('[data-point-state="failed"]')).not.toBeNull(),
      );
      expect(document.body.textContent).not.toMatch(/No active alerts|No storms expected/);
      pageRequest.mockImplementation((url: string) => answerFor(url));
      for (const button of screen.getAllByRole('button', { name: 'Retry' }))
        act(() => void fireEvent.click(button));
      await waitFor(() => expect(section('threats')!.textContent).toContain('Thunderstorms moving NE'));
      expect(section('alerts')!.textContent).toContain('GALE WARNING');
    } finally {
      vi.useRealTimers();
    }
  });

  it('shows the empty words of each section', async () => {
    pageRequest.mockImplementation(() => Promise.resolve({ success: true, error: { code: 'warn_no_data' } }));
    show();
    await waitFor(() => expect(document.querySelectorAll('[data-point-state="empty"]')).toHaveLength(4));
    expect(section('impacts')).toBeNull();
    expect(document.body.textContent).toContain('No active alerts nearby.');
    expect(document.body.textContent).toContain('No forecast for this point.');
  });
});
