// What the picker head shows: the preset on screen, whether the map still matches it,
// and the counts of layers and species that are on.
import { useEffect, useState } from 'react';

import { applyRunning, subscribeApplyRunning } from '../../map/applyQueue';
import { useMapStore } from '../../map/mapStore';
import { subscribeOceanCatalog } from '../../map/ocean/catalogStore';
import { isHabitatInstance } from '../../map/ocean/stack/instances';
import { useOceanStackStore } from '../../map/ocean/stack/stackStore';
import { railRecords, subscribeRegistry } from '../setup/railRegistry';
import { presentForEditedMark } from '../setup/workspaceSetups';
import { expectationOf } from './applyPresets';
import { isPresetEdited } from './editedMark';
import type { PresetRef } from './presetStorage';
import { useWorkspacePresets } from './presetStore';

export function useApplyRunning(): boolean {
  const [running, setRunning] = useState(applyRunning);
  useEffect(() => subscribeApplyRunning(setRunning), []);
  return running;
}

// Changes whenever anything the edited mark or the counts read may have changed.
function useWorkspaceVersion(): number {
  const [version, setVersion] = useState(0);
  useEffect(() => {
    const bump = () => setVersion((v) => v + 1);
    const stops = [subscribeRegistry(bump), subscribeOceanCatalog(bump), subscribeApplyRunning(bump)];
    return () => stops.forEach((stop) => stop());
  }, []);
  return version;
}

export function shownPreset(
  current: PresetRef | undefined,
  lastOceanPresetId: string | undefined,
): PresetRef | undefined {
  return current ?? (lastOceanPresetId ? { kind: 'ocean', id: lastOceanPresetId } : undefined);
}

export function usePresetHead(): {
  shown: PresetRef | undefined;
  edited: boolean;
  layers: number;
  species: number;
} {
  const presets = useWorkspacePresets();
  const stack = useOceanStackStore((s) => s.stack);
  const lastPresetId = useOceanStackStore((s) => s.lastPresetId);
  const activeSpecies = useMapStore((s) => s.activeFishLayerIds);
  const version = useWorkspaceVersion();
  const running = useApplyRunning();
  const shown = shownPreset(presets.current, lastPresetId);
  const [edited, setEdited] = useState(false);

  useEffect(() => {
    if (running || !shown) {
      if (!shown) setEdited(false);
      return;
    }
    try {
      const expected = expectationOf(shown);
      const present = presentForEditedMark();
      const strict = presets.appliedThisSession && presets.current !== undefined;
      setEdited(expected ? isPresetEdited(expected, present, strict) : false);
    } catch {
      // Setups not installed (a page part shown on its own): no mark.
      setEdited(false);
    }
  }, [shown?.kind, shown?.id, presets, stack, activeSpecies, version, running]); // eslint-disable-line react-hooks/exhaustive-deps

  const weatherOn = railRecords('weather').filter((r) => r.active).length;
  const oceanOn = stack.filter((e) => !isHabitatInstance(e) && e.visible !== false).length;
  return { shown, edited, layers: oceanOn + weatherOn, species: activeSpecies.length };
}
