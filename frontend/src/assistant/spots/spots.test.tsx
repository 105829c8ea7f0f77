import { cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';

import { guideArticlesFor } from '../../guide/search';
import { guideArticles } from '../../guide/assemble';
import { LANGUAGES } from '../../i18n/locale';
import { compassLabel } from './compassLabel';
import type { FishingSpot, VesselPosition } from './spotApi';
import { SpotFormDialog } from './SpotFormDialog';
import { addTag, checkSpotForm, spotFormResult, spotFormValues } from './spotFormValues';
import { installFakeBridge } from '../../native/testing/fakeBridge';
import { notify } from '../../ui/notify';
import { noticesSaid } from '../../ui/testing/notices';
import { TooltipProvider } from '../../ui/Tooltip';
import { useSpotBook } from './spotBook';
import { SpotsTab } from './SpotsTab';
import { shownSpots } from './spotList';
import { asMap, MapDouble } from '../../map/testing/mapDouble';
import { FISHERS_ZONE, inTimeZone } from '../../map/testing/timeZone';
import { renderSpotLayers, spotFeatures, spotLayersMissing } from './spotLayers';
import { spotPopupContent } from './spotPopup';

afterEach(cleanup);

const spot = (patch: Partial<FishingSpot>): FishingSpot => ({
  id: 1,
  name: 'Hòn Tre',
  lat: 12.2,
  lon: 109.3,
  note: null,
  species: [],
  depthM: null,
  rating: null,
  source: 'manual',
  createdAt: '2026-01-01T00:00:00.000Z',
  updatedAt: '2026-01-01T00:00:00.000Z',
  ...patch,
});

describe('spots on the chart', () => {
  it('makes one point per spot, a spot without a rating at 0', () => {
    expect(spotFeatures([spot({ id: 7, rating: null }), spot({ id: 8, rating: 4, lon: 110 })])).toEqual({
      type: 'FeatureCollection',
      features: [
        {
          type: 'Feature',
          id: 7,
          properties: { id: 7, name: 'Hòn Tre', rating: 0 },
          geometry: { type: 'Point', coordinates: [109.3, 12.2] },
        },
        {
          type: 'Feature',
          id: 8,
          properties: { id: 8, name: 'Hòn Tre', rating: 4 },
          geometry: { type: 'Point', coordinates: [110, 12.2] },
        },
      ],
    });
  });

  it('keeps the layers through a basemap switch, the label only where the style has glyphs', () => {
    const double = new MapDouble({
      style: { version: 8, glyphs: 'pelora-glyphs://{fontstack}/{range}', sources: {}, layers: [] },
    });
    double.setLoaded();
    const map = asMap(double);
    renderSpotLayers(map, [spot({ id: 1 })]);
    expect(double.layerIds()).toEqual(['sv-assistant-spots-circle', 'sv-assistant-spots-label']);
    renderSpotLayers(map, [spot({ id: 1 }), spot({ id: 2 })]);
    expect(
      (double.getSource('sv-assistant-spots') as { data: GeoJSON.FeatureCollection }).data.features,
    ).toHaveLength(2);

    double.loadStyle({ version: 8, sources: {}, layers: [] });
    expect(spotLayersMissing(map)).toBe(true);
    renderSpotLayers(map, [spot({ id: 3 })]);
    expect(double.layerIds()).toEqual(['sv-assistant-spots-circle']);
    expect(spotLayersMissing(map)).toBe(false);
  });

  it('draws a new spot while the chart is still loading tiles', () => {
    // After the move to a new spot a busy machine loads tiles for many seconds; the spot
    // must not wait for them.
    const double = new MapDouble({ style: { version: 8, sources: {}, layers: [] } });
    double.setLoaded();
    double.loadingSources.add('basemap');
    renderSpotLayers(asMap(double), [spot({ id: 7 })]);
    expect(double.layerIds()).toEqual(['sv-assistant-spots-circle']);
    expect(
      (double.getSource('sv-assistant-spots') as { data: GeoJSON.FeatureCollection }).data.features,
    ).toHaveLength(1);
  });

  it('shows a name and a note holding markup as characters', () => {
    const popup = spotPopupContent(
      spot({ name: '<img src=x onerror=alert(1)>', note: '<b>đá</b>', species: ['Cá thu', 'Mực'] }),
      'vi',
    );
    expect(popup.querySelector('img, b')).toBeNull();
    expect(popup.querySelector('strong')!.textContent).toBe('<img src=x onerror=alert(1)>');
    expect(popup.querySelector('.sv-as-popup-note')!.textContent).toBe('<b>đá</b>');
    expect(popup.textContent).toContain('Cá thu, Mực');
    expect(spotPopupContent(spot({ species: ['鲐鱼', '鱿鱼'] }), 'zh-CN').textContent).toContain(
      '鲐鱼、鱿鱼',
    );
  });

  it('sorts by distance from the vessel and finds a spot by its species in any letter case', () => {
    const near = spot({ id: 1, name: 'Near', lat: 12.01, lon: 109.01, species: ['Cá Thu'] });
    const far = spot({ id: 2, name: 'Far', lat: 13, lon: 110, note: 'gò đá' });
    expect(shownSpots([far, near], '', { lat: 12, lon: 109 }).map((s) => s.id)).toEqual([1, 2]);
    expect(shownSpots([far, near], '', null).map((s) => s.id)).toEqual([2, 1]);
    expect(shownSpots([far, near], 'cá thu', null).map((s) => s.id)).toEqual([1]);
    expect(shownSpots([far, near], 'GÒ', null).map((s) => s.id)).toEqual([2]);
  });

  it('names the eight compass sectors, north centred on 0°', () => {
    expect([0, 22.4, 22.5, 90, 180, 337.4, 337.5, -45, 720].map((b) => compassLabel(b, 'en'))).toEqual([
      'N',
      'N',
      'NE',
      'E',
      'S',
      'NW',
      'N',
      'NW',
      'N',
    ]);
    expect(compassLabel(135, 'vi')).toBe('ĐN');
  });
});

describe('spot form', () => {
  it('checks the name and the position on the globe', () => {
    const values = spotFormValues({ name: ' Gò ', lat: 90.00001, lon: -180 });
    expect(checkSpotForm(values)).toEqual({ lat: 'range' });
    expect(checkSpotForm({ ...values, name: '  ', lat: '90', lon: '' })).toEqual({
      name: 'required',
      lon: 'range',
    });
    expect(spotFormResult({ ...values, lat: '-90' })).toEqual({
      name: 'Gò',
      lat: -90,
      lon: -180,
      species: [],
      depthM: null,
      rating: null,
      note: '',
    });
  });

  it.each([
    { depthM: '', lat: '12,25', result: { depthM: null, lat: 12.25 } },
    { depthM: ' 35,5 ', lat: '12.25', result: { depthM: 35.5, lat: 12.25 } },
    { depthM: '12000', lat: '0', result: { depthM: 12000, lat: 0 } },
    { depthM: '12,5', lat: '−12,25', result: { depthM: 12.5, lat: -12.25 } },
    { depthM: '1.20', lat: '12.25', result: { depthM: 1.2, lat: 12.25 } },
    { depthM: '1200', lat: '12.25', result: { depthM: 1200, lat: 12.25 } },
    { depthM: '35m', lat: '12.25', error: { depthM: 'number' } },
    { depthM: '0x10', lat: '12.25', error: { depthM: 'number' } },
    { depthM: '1e3', lat: '12.25', error: { depthM: 'number' } },
    { depthM: '1.200,5', lat: '12.25', error: { depthM: 'number' } },
    { depthM: '1.200', lat: '12.25', error: { depthM: 'twoWays' } },
    { depthM: '1,200', lat: '12.25', error: { depthM: 'twoWays' } },
    // Only one reading is a depth: 18 288 m, 109 729 m and 12 500 m are not.
    { depthM: '18.288', lat: '12.25', result: { depthM: 18.288 } },
    { depthM: '109.729', lat: '12.25', result: { depthM: 109.729 } },
    { depthM: '12,500', lat: '12.25', result: { depthM: 12.5 } },
    { depthM: '-1.200', lat: '12.25', error: { depthM: 'range' } },
    { depthM: '-1', lat: '12.25', error: { depthM: 'range' } },
    { depthM: '12001', lat: '12.25', error: { depthM: 'range' } },
    { depthM: '', lat: '0x10', error: { lat: 'number' } },
    { depthM: '', lat: '1e1', error: { lat: 'number' } },
  ])('reads depth $depthM and latitude $lat', ({ depthM, lat, result, error }) => {
    const values = { ...spotFormValues({ name: 'Gò', lon: 109.3 }), depthM, lat };
    expect(checkSpotForm(values)).toEqual(error ?? {});
    const handed = spotFormResult(values);
    if (result) expect(handed).toEqual(expect.objectContaining(result));
    else expect(handed).toBeNull();
  });

  it('adds a typed tag once, ignoring letter case, cut to 60 characters, twelve at most', () => {
    expect(addTag(['Cá thu'], ' cá THU ')).toEqual(['Cá thu']);
    expect(addTag(['Cá thu'], '   ')).toEqual(['Cá thu']);
    expect(addTag([], 'x'.repeat(70))).toEqual(['x'.repeat(60)]);
    const twelve = Array.from({ length: 12 }, (_, i) => `loài ${i}`);
    expect(addTag(twelve, 'Mực')).toEqual(twelve);
  });

  function dialog(props: Partial<Parameters<typeof SpotFormDialog>[0]> = {}) {
    const onSubmit = vi.fn();
    const all = {
      open: true,
      language: 'en' as const,
      title: 'Edit fishing ground',
      initial: { name: 'Hòn Tre', lat: 12.2, lon: 109.3, rating: 3 },
      busy: false,
      onCancel: () => {},
      onSubmit,
      ...props,
    };
    return { onSubmit, all };
  }

  it('hands over a cleared rating as none, and shows errors from the first submit on', () => {
    const { onSubmit, all } = dialog();
    render(<SpotFormDialog {...all} />);
    fireEvent.click(screen.getByRole('button', { name: '3/5' }));
    const lat = document.getElementById('sv-as-spot-lat')!;
    fireEvent.change(lat, { target: { value: '90.00001' } });
    expect(screen.queryByText('-90 … 90')).toBeNull();
    fireEvent.click(screen.getByTestId('spot-form-save'));
    expect(screen.getByText('-90 … 90')).toBeTruthy();
    expect(onSubmit).not.toHaveBeenCalled();
    fireEvent.change(lat, { target: { value: '12.25' } });
    expect(screen.queryByText('-90 … 90')).toBeNull();
    fireEvent.click(screen.getByTestId('spot-form-save'));
    expect(onSubmit).toHaveBeenCalledWith(expect.objectContaining({ lat: 12.25, rating: null }));
  });

  it('takes species from the tag field without submitting, and steps the boxes with the arrow keys', () => {
    const { onSubmit, all } = dialog({ initial: { name: 'Gò', lat: 12.2, lon: 109.3, depthM: 40 } });
    render(<SpotFormDialog {...all} />);
    const species = screen.getByRole('combobox', { name: 'Species' });
    fireEvent.change(species, { target: { value: 'x'.repeat(70) } });
    fireEvent.keyDown(species, { key: 'Enter' });
    expect(onSubmit).not.toHaveBeenCalled();
    fireEvent.focus(species);
    fireEvent.mouseDown(screen.getByRole('option', { name: 'Hairtail' }));
    fireEvent.click(screen.getByRole('button', { name: 'Remove Hairtail' }));
    fireEvent.mouseDown(screen.getByRole('option', { name: 'Herring' }));
    const depth = screen.getByRole('spinbutton', { name: 'Depth (m)' });
    fireEvent.keyDown(depth, { key: 'ArrowUp' });
    fireEvent.keyDown(screen.getByRole('spinbutton', { name: 'Latitude' }), { key: 'ArrowDown' });
    fireEvent.click(screen.getByTestId('spot-form-save'));
    expect(onSubmit).toHaveBeenCalledWith(
      expect.objectContaining({ species: ['x'.repeat(60), 'Herring'], depthM: 41, lat: 12.1999 }),
    );
  });

  it.each([
    ['en', 'Type a number, e.g. 12.5', '“1.200” reads two ways: write 1200 or 1.2'],
    ['vi', 'Nhập một số, ví dụ 12,5', '“1.200” có thể hiểu hai cách: viết 1200 hoặc 1,2'],
  ] as const)('says in %s why a depth is refused', (language, notANumber, twoWays) => {
    const { onSubmit, all } = dialog({ language });
    render(<SpotFormDialog {...all} />);
    const depth = document.getElementById('sv-as-spot-depth')!;
    fireEvent.change(depth, { target: { value: '1.200' } });
    fireEvent.click(screen.getByTestId('spot-form-save'));
    expect(screen.getByText(twoWays)).toBeTruthy();
    fireEvent.change(depth, { target: { value: '0x10' } });
    expect(screen.getByText(notANumber)).toBeTruthy();
    expect(onSubmit).not.toHaveBeenCalled();
  });

  it.each([
    ['en', '1.125', '“1.125” reads two ways: write 1125 or 1.1250', ['1125', '1.1250'], [1125, 1.125]],
    ['vi', '1,200', '“1,200” có thể hiểu hai cách: viết 1200 hoặc 1,2', ['1200', '1,2'], [1200, 1.2]],
  ] as const)('in %s, takes both writings it offers for %s', (language, typed, question, offered, depths) => {
    const { onSubmit, all } = dialog({ language });
    render(<SpotFormDialog {...all} />);
    const depth = document.getElementById('sv-as-spot-depth')!;
    fireEvent.change(depth, { target: { value: typed } });
    fireEvent.click(screen.getByTestId('spot-form-save'));
    expect(screen.getByText(question)).toBeTruthy();
    offered.forEach((writing, i) => {
      fireEvent.change(depth, { target: { value: writing } });
      fireEvent.click(screen.getByTestId('spot-form-save'));
      expect(onSubmit).toHaveBeenLastCalledWith(expect.objectContaining({ depthM: depths[i] }));
    });
  });

  // Depths the assistant saves or a fathom converts to: three decimals, both readings depths.
  it.each([1.125, 5.25, 10.288, 0.0000005, 12000])(
    'saves a stored depth of %s m again as it was, unchanged or stepped',
    (depthM) => {
      const { onSubmit, all } = dialog({ initial: { name: 'Gò', lat: 12.2, lon: 109.3, depthM } });
      render(<SpotFormDialog {...all} />);
      fireEvent.click(screen.getByTestId('spot-form-save'));
      expect(onSubmit).toHaveBeenLastCalledWith(expect.objectContaining({ depthM }));
      const box = screen.getByRole('spinbutton', { name: 'Depth (m)' });
      fireEvent.keyDown(box, { key: 'ArrowUp' });
      fireEvent.click(screen.getByTestId('spot-form-save'));
      expect(onSubmit).toHaveBeenCalledTimes(2);
      expect(onSubmit.mock.lastCall?.[0].depthM).toBeCloseTo(Math.min(12000, depthM + 1), 9);
    },
  );

  it('keeps a 13th species in the field and says why it was not added', () => {
    const twelve = Array.from({ length: 12 }, (_, i) => `Loài ${i + 1}`);
    const { onSubmit, all } = dialog({ initial: { name: 'Gò', lat: 12.2, lon: 109.3, species: twelve } });
    render(<SpotFormDialog {...all} />);
    const species = screen.getByRole('combobox', { name: 'Species' }) as HTMLInputElement;
    const full = 'A fishing ground keeps at most 12 species: remove one to add another';
    fireEvent.change(species, { target: { value: 'Mực lá' } });
    fireEvent.keyDown(species, { key: 'Enter' });
    expect(species.value).toBe('Mực lá');
    expect(screen.getByText(full)).toBeTruthy();
    fireEvent.change(species, { target: { value: 'Mực lá,' } });
    expect(species.value).toBe('Mực lá');
    fireEvent.click(screen.getByRole('button', { name: 'Remove Loài 3' }));
    expect(screen.queryByText(full)).toBeNull();
    fireEvent.keyDown(species, { key: 'Enter' });
    expect(species.value).toBe('');
    fireEvent.click(screen.getByTestId('spot-form-save'));
    expect(onSubmit).toHaveBeenCalledWith(
      expect.objectContaining({ species: [...twelve.filter((t) => t !== 'Loài 3'), 'Mực lá'] }),
    );
  });

  it('keeps every species of a paste the full list refused, each apart, and adds them once there is room', () => {
    const eleven = Array.from({ length: 11 }, (_, i) => `Loài ${i + 1}`);
    const { onSubmit, all } = dialog({
      language: 'vi',
      initial: { name: 'Gò', lat: 12.2, lon: 109.3, species: eleven },
    });
    render(<SpotFormDialog {...all} />);
    const species = screen.getByRole('combobox', { name: 'Loài cá' }) as HTMLInputElement;
    const full = 'Mỗi ngư trường lưu tối đa 12 loài: bỏ bớt một loài để thêm loài khác';
    // The paste fills the list and is refused in the same step: it says why at once.
    fireEvent.change(species, { target: { value: 'Mực, Cá thu, Cá ngừ' } });
    expect(species.value).toBe('Cá thu, Cá ngừ');
    expect(screen.getByText(full)).toBeTruthy();
    fireEvent.keyDown(species, { key: 'Enter' });
    expect(species.value).toBe('Cá thu, Cá ngừ');
    fireEvent.click(screen.getByRole('button', { name: 'Bỏ Loài 1' }));
    fireEvent.click(screen.getByRole('button', { name: 'Bỏ Loài 2' }));
    fireEvent.keyDown(species, { key: 'Enter' });
    expect(species.value).toBe('');
    fireEvent.click(screen.getByTestId('spot-form-save'));
    expect(onSubmit).toHaveBeenCalledWith(
      expect.objectContaining({ species: [...eleven.slice(2), 'Mực', 'Cá thu', 'Cá ngừ'] }),
    );
  });

  it('starts every opening afresh from the values given then', () => {
    const { all } = dialog();
    const view = render(<SpotFormDialog {...all} />);
    const name = () => document.getElementById('sv-as-spot-name') as HTMLInputElement;
    fireEvent.change(name(), { target: { value: 'typed and abandoned' } });
    view.rerender(<SpotFormDialog {...all} open={false} />);
    view.rerender(<SpotFormDialog {...all} title="New fishing ground" initial={{ name: 'Ground 2' }} />);
    expect(name().value).toBe('Ground 2');
    expect(screen.getByText('New fishing ground')).toBeTruthy();
    expect((document.getElementById('sv-as-spot-lat') as HTMLInputElement).value).toBe('');
  });
});

describe('editing a spot', () => {
  const stored = spot({ id: 7, note: 'gò đá', depthM: 42, rating: 3, species: ['Mực'] });
  const emptied = { ...stored, note: null, depthM: null, rating: null };

  // Opens the spot's form, empties its depth, rating and note, and saves it; the book
  // answers `answer`.
  async function clearFields(answer: FishingSpot) {
    const sent: Record<string, unknown>[] = [];
    const bridge = installFakeBridge({
      spots_update: (args) => {
        sent.push(args);
        return answer;
      },
      spots_list: () => [answer],
    });
    const success = vi.spyOn(notify, 'success').mockImplementation(() => 0);
    const warning = vi.spyOn(notify, 'warning').mockImplementation(() => 0);
    useSpotBook.setState({ spots: [stored], own: null });
    render(
      <TooltipProvider>
        <SpotsTab language="en" picked={null} canAsk={false} onAsk={() => {}} />
      </TooltipProvider>,
    );
    fireEvent.click(screen.getByRole('button', { name: 'Edit' }));
    fireEvent.change(document.getElementById('sv-as-spot-depth')!, { target: { value: '' } });
    fireEvent.click(screen.getByRole('button', { name: '3/5' }));
    fireEvent.change(document.getElementById('sv-as-spot-note')!, { target: { value: '  ' } });
    fireEvent.click(screen.getByTestId('spot-form-save'));
    await waitFor(() => expect(success.mock.calls.length + warning.mock.calls.length).toBe(1));
    bridge.remove();
    return { sent, success, warning };
  }

  afterEach(() => {
    vi.restoreAllMocks();
    useSpotBook.setState({ spots: [], own: null });
  });

  it('asks the book to clear the emptied fields and says "updated" once they are gone', async () => {
    const { sent, success } = await clearFields(emptied);
    expect(sent).toEqual([
      {
        id: 7,
        input: {
          name: 'Hòn Tre',
          lat: 12.2,
          lon: 109.3,
          species: ['Mực'],
          depthM: null,
          rating: null,
          note: '',
        },
      },
    ]);
    expect(noticesSaid(success)).toEqual(['Fishing ground updated']);
  });

  it('names the fields the book kept instead of saying "updated"', async () => {
    const { success, warning } = await clearFields(stored);
    expect(success).not.toHaveBeenCalled();
    expect(noticesSaid(warning)).toEqual(['Not saved: Depth (m), Rating, Note']);
  });
});

describe('saving the vessel position', () => {
  inTimeZone(FISHERS_ZONE);

  const own = (positionAt: string): VesselPosition => ({
    mmsi: 574000001,
    name: 'Hải Âu 07',
    isOwn: true,
    shipClass: 'A',
    lat: 10.2,
    lon: 108.6,
    cog: null,
    sog: null,
    heading: null,
    navStatus: null,
    positionAt,
  });

  afterEach(() => {
    vi.useRealTimers();
    useSpotBook.setState({ spots: [], own: null });
  });

  // Times in the fishers' zone (UTC+7): 03:10 there is 20:10 UTC of the day before, and
  // 23:50 of the 14th and 00:40 of the 15th are the same UTC day.
  it.each([
    {
      what: 'a fix of 03:10 saved at 05:30',
      fix: '2026-03-15T03:10:00+07:00',
      now: '2026-03-15T05:30:00+07:00',
      language: 'en' as const,
      name: 'Vessel position 15/03 03:10',
      note: 'This position was fixed at 03:10, 2 hours 20 minutes ago. The vessel may have moved on since.',
    },
    {
      what: 'the same in Vietnamese',
      fix: '2026-03-15T03:10:00+07:00',
      now: '2026-03-15T05:30:00+07:00',
      language: 'vi' as const,
      name: 'Vị trí tàu 15/03 03:10',
      note: 'Vị trí này lấy lúc 03:10, cách đây 2 giờ 20 phút. Tàu có thể đã rời chỗ này.',
    },
    {
      what: 'a fix of before midnight saved after it',
      fix: '2026-03-14T23:29:00+07:00',
      now: '2026-03-15T00:30:00+07:00',
      language: 'en' as const,
      name: 'Vessel position 14/03 23:29',
      note: 'This position was fixed at 14/03 23:29, 1 hour 1 minute ago. The vessel may have moved on since.',
    },
    {
      what: 'a fix days old',
      fix: '2026-03-12T01:30:00+07:00',
      now: '2026-03-15T05:30:00+07:00',
      language: 'en' as const,
      name: 'Vessel position 12/03 01:30',
      note: 'This position was fixed at 12/03 01:30, 3 days 4 hours ago. The vessel may have moved on since.',
    },
    {
      what: 'a fix as old as the live layer still draws as current',
      fix: '2026-03-14T23:56:00+07:00',
      now: '2026-03-15T00:02:00+07:00',
      language: 'en' as const,
      name: 'Vessel position 14/03 23:56',
      note: null,
    },
  ])('names $what by the fix and says how old a stale one is', ({ fix, now, language, name, note }) => {
    vi.useFakeTimers({ toFake: ['Date'] });
    vi.setSystemTime(new Date(now));
    useSpotBook.setState({ spots: [], own: own(fix) });
    render(
      <TooltipProvider>
        <SpotsTab language={language} picked={null} canAsk={false} onAsk={() => {}} />
      </TooltipProvider>,
    );
    fireEvent.click(screen.getByTestId('spot-save-own'));
    expect((document.getElementById('sv-as-spot-name') as HTMLInputElement).value).toBe(name);
    expect(screen.queryByRole('alert')?.textContent ?? null).toBe(note);
  });
});

describe('guide hand-over', () => {
  it('finds every article by its title in each of the five languages and by its keywords', () => {
    const fold = (text: string) =>
      text
        .toLowerCase()
        .normalize('NFD')
        .replace(/[\u0300-\u036f]/g, '')
        .replace(/đ/g, 'd');
    const handed = guideArticlesFor('vi');
    for (const article of guideArticles()) {
      const search = handed.find((entry) => entry.id === article.id)!.search;
      for (const language of LANGUAGES)
        expect(search, `${article.id} ${language}`).toContain(fold(article.title[language]));
      if (article.keywords) expect(search).toContain(fold(article.keywords));
    }
  });
});
