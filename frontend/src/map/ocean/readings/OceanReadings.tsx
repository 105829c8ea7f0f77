// What reads values back from the chart, mounted by the ocean panel: the legends, the
// cursor readout strip and the right-click auto-filter menu; and the depth profile
// the panel shows under its stack list.
import './readings.css';

import { useMemo } from 'react';

import { AutoFilterMenu } from '../autoFilter/AutoFilterMenu';
import type { LayerInstance } from '../engine/types';
import { LegendList } from '../legend/LegendList';
import { useOcean } from '../panel/context';
import { dayNotes } from '../panel/drawnDay';
import { engineStack } from '../panel/useOceanEngine';
import { DepthProfile } from '../profile/DepthProfile';
import { CursorReadout } from '../readout/CursorReadout';
import { useOceanRuntimeStore } from '../stack/runtimeStore';
import { useOceanStackStore } from '../stack/stackStore';

function useSpecs() {
  const { catalog } = useOcean();
  return useMemo(() => new Map(catalog.layers.map((l) => [l.id, l])), [catalog]);
}

export function OceanReadings({
  docked,
  hideLegend,
}: {
  docked: boolean;
  hideLegend?: (instance: LayerInstance) => boolean;
}) {
  const { catalog, engine, map, lang, s, time, today } = useOcean();
  const specs = useSpecs();
  const stack = useOceanStackStore((st) => st.stack);
  const depth = useOceanStackStore((st) => st.depth);
  const updateLayer = useOceanStackStore((st) => st.updateLayer);
  const updateLayers = useOceanStackStore((st) => st.updateLayers);
  const stats = useOceanRuntimeStore((st) => st.stats);
  const autoRanges = useOceanRuntimeStore((st) => st.autoRanges);
  const served = useOceanRuntimeStore((st) => st.served);
  const shown = useMemo(() => engineStack(stack, catalog), [stack, catalog]);
  const dayMarks = useMemo(
    () =>
      Object.fromEntries(
        shown.map((i) => [i.uid, dayNotes(specs.get(i.layerId), time ?? today, served[i.uid], lang).mark]),
      ),
    [shown, specs, time, today, served, lang],
  );
  return (
    <div className={`sv-ocean-readings${docked ? ' is-docked' : ''}`}>
      <div className="sv-ocean-legends">
        <LegendList
          stack={shown}
          specs={specs}
          catalog={catalog}
          lang={lang}
          s={s}
          docked={docked}
          hideLegend={hideLegend}
          stats={stats}
          autoRanges={autoRanges}
          sharedDepth={depth}
          dayMarks={dayMarks}
          onPatch={updateLayer}
        />
      </div>
      {map && engine && (
        <>
          <div className="sv-ocean-cursor">
            <CursorReadout
              map={map}
              engine={engine}
              stack={shown}
              specs={specs}
              catalog={catalog}
              lang={lang}
              s={s}
              day={time}
              sharedDepth={depth}
              autoRanges={autoRanges}
            />
          </div>
          <AutoFilterMenu
            map={map}
            engine={engine}
            stack={() => useOceanStackStore.getState().stack}
            specs={specs}
            updateLayers={updateLayers}
            lang={lang}
            s={s}
          />
        </>
      )}
    </div>
  );
}

export function OceanProfile() {
  const { lang, s, time } = useOcean();
  const specs = useSpecs();
  const stack = useOceanStackStore((st) => st.stack);
  const depth = useOceanStackStore((st) => st.depth);
  return <DepthProfile stack={stack} specs={specs} lang={lang} s={s} day={time} sharedDepth={depth} />;
}
