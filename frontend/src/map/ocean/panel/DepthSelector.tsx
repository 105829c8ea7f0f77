// The shared depth: shown once two or more levels are on the map.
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
    <label className="sv-ocean-depth" title={s.depthHint}>
      <span>{s.depth}</span>
      <select
        aria-label={s.depth}
        value={String(value)}
        onChange={(e) => {
          const level = Number(e.target.value);
          useOceanStackStore.getState().setDepth(level === levels[0] ? undefined : level);
        }}
      >
        {levels.map((level, i) => (
          <option key={level} value={String(level)}>
            {i === 0 ? `${depthLevelText(level, lang)} · ${s.surface}` : depthLevelText(level, lang)}
          </option>
        ))}
      </select>
    </label>
  );
}
