// The catalog's palettes as bars; discrete steps drawn when the layer is discrete.
import { cssGradient } from '../colourScales';
import { useOcean } from '../panel/context';

interface Props {
  value: string | undefined;
  steps: number;
  onChange(id: string): void;
}

export function PalettePicker({ value, steps, onChange }: Props) {
  const { s, catalog } = useOcean();
  return (
    <div className="sv-ocean-palettes" role="radiogroup" aria-label={s.changePalette}>
      {catalog.palettes.map((palette) => (
        <button
          key={palette.id}
          type="button"
          role="radio"
          aria-checked={palette.id === value}
          title={palette.name}
          aria-label={palette.name}
          className="sv-ocean-palette"
          style={{ background: cssGradient(palette.stops, steps) }}
          onClick={() => onChange(palette.id)}
        />
      ))}
    </div>
  );
}
