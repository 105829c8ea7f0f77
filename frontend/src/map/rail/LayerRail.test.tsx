import { act, cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';

import { LocaleProvider } from '../../i18n/LocaleProvider';
import { TooltipProvider } from '../../ui/Tooltip';
import { useMapStore } from '../mapStore';
import { LayerRail } from './LayerRail';
import { resetLayerFamiliesForTests } from './layerFamilies';
import { type LayerGateProps, registerRailExtension } from './railExtensions';
import { BUILT_IN_WEATHER, setDefaultWeather } from './railState';
import { useLayerRailStore } from './railStore';
import { RailSettingsDialog } from './settings/RailSettingsDialog';

function Rail() {
  return (
    <TooltipProvider>
      <LocaleProvider>
        <LayerRail />
        <RailSettingsDialog />
      </LocaleProvider>
    </TooltipProvider>
  );
}

const removals: Array<() => void> = [];
beforeEach(() => {
  localStorage.clear();
  localStorage.setItem('umi_locale', 'en-US');
  resetLayerFamiliesForTests();
  setDefaultWeather(['radar', 'satellite-geocolor', 'wind-gusts']);
  useLayerRailStore.getState().restoreDefaults();
  useMapStore.setState({ activeFishLayerIds: [] });
});
afterEach(() => {
  cleanup();
  removals.splice(0).forEach((remove) => remove());
  setDefaultWeather(BUILT_IN_WEATHER);
});

// Heads, sections and entries of the column, top to bottom.
function columnOutline(): string[] {
  const column = screen.getByRole('navigation');
  return [
    ...column.querySelectorAll('.pl-rail-group-head, [data-section], .pl-rail-entry, .pl-rail-customise'),
  ].map((node) =>
    node.classList.contains('pl-rail-entry')
      ? `${node.getAttribute('data-group')}:${node.getAttribute('data-layer-id')}`
      : (node.getAttribute('data-section') ?? node.textContent ?? ''),
  );
}

describe('the layer rail', () => {
  it('switches the layer mode as a named radio group: the arrows choose and the store keeps it', () => {
    render(<Rail />);
    const group = screen.getByRole('radiogroup', { name: 'Layer mode' });
    const single = within(group).getByRole('radio', { name: 'Single' });
    expect(single.getAttribute('aria-checked')).toBe('true');
    fireEvent.keyDown(single, { key: 'ArrowRight' });
    expect(useLayerRailStore.getState().layerMode).toBe('multi');
    expect(within(group).getByRole('radio', { name: 'Multi' }).getAttribute('aria-checked')).toBe('true');
    fireEvent.keyDown(within(group).getByRole('radio', { name: 'Multi' }), { key: 'ArrowRight' });
    expect(useLayerRailStore.getState().layerMode).toBe('single');
  });

  it('shows weather, the extensions in registration order, then fish and Customise, each entry gated', () => {
    const gated: string[] = [];
    const Gate = ({ layerId, children }: LayerGateProps) => {
      gated.push(layerId);
      return <div data-gate={layerId}>{children}</div>;
    };
    removals.push(registerRailExtension({ id: 'first', RailSection: () => <div data-section="first" /> }));
    removals.push(
      registerRailExtension({
        id: 'second',
        RailSection: () => <div data-section="second" />,
        LayerGate: Gate,
      }),
    );
    useLayerRailStore.getState().setFishVisible('muc', false);
    render(<Rail />);
    expect(columnOutline()).toEqual([
      'Weather',
      'weather:radar',
      'weather:satellite-geocolor',
      'weather:wind-gusts',
      'first',
      'second',
      'Fish species',
      'fish:ca_noi_nho',
      'fish:ca_ngu_dai_duong',
      'fish:ca_ngu_vay_vang',
      'fish:ca_thu',
      'fish:ca_chich',
      'fish:ca_bac_ma',
      'Customise rail',
    ]);
    expect(gated).toContain('wind-gusts');
    expect(gated).toContain('ca_thu');
  });

  it('switches a species on and off and opens the settings on the Weather tab', async () => {
    render(<Rail />);
    const tuna = screen.getByRole('button', { name: 'Bigeye tuna' });
    await act(async () => fireEvent.click(tuna));
    expect(useMapStore.getState().activeFishLayerIds).toEqual(['ca_ngu_dai_duong']);
    expect(tuna.getAttribute('aria-pressed')).toBe('true');
    await act(async () => fireEvent.click(tuna));
    expect(useMapStore.getState().activeFishLayerIds).toEqual([]);

    fireEvent.click(screen.getByRole('button', { name: 'Customise layer rail' }));
    const dialog = screen.getByRole('dialog');
    expect(within(dialog).getByRole('tab', { selected: true }).textContent).toBe('Weather');
    fireEvent.click(within(dialog).getByRole('tab', { name: 'Fish species' }));
    fireEvent.click(within(dialog).getByRole('switch', { name: 'Show Squid on the rail' }));
    expect(useLayerRailStore.getState().hiddenFish).toEqual(['muc']);
  });
});
