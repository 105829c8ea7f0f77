// The shared depth: shown once two or more levels are on the map.
import { Select } from '../../../ui/Select';
import { depthLevelText } from '../format/numbers';
import { useOceanStackStore } from '../stack/stackStore';
import { useOcean } from './context';
import { selectedLevel, sharedDepthLevels } from './depthLevels';

export function DepthSelector() {
  const { s, specs, lang } = useOcean();
  const stack = useOceanStackStore((st) => st.stack);
  const depth = useOceanStackStore((st) => st.depth);
  const levels = sharedDepthLevels(stack, specs);
  if (levels.length < 2) return null;
  const value = selectedLevel(levels, depth);
  return (
    <div className="sv-ocean-depth" title={s.depthHint}>
      <span aria-hidden>{s.depth}</span>
      <Select
        aria-label={s.depth}
        size="xs"
        className="tw-w-auto tw-min-w-[7rem]"
        value={String(value)}
        onValueChange={(chosen) => {
          const level = Number(chosen);
          useOceanStackStore.getState().setDepth(level === levels[0] ? undefined : level);
        }}
        options={levels.map((level, i) => ({
          value: String(level),
          label: i === 0 ? `${depthLevelText(level, lang)} · ${s.surface}` : depthLevelText(level, lang),
        }))}
      />
    </div>
  );
}
