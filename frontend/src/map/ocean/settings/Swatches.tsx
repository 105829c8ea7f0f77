// A row of colour choices, with optional named choices ("Auto", "Palette") before them.
interface Props {
  label: string;
  colours: readonly string[];
  value: string | undefined;
  named?: ReadonlyArray<{ value: string; label: string; hint?: string }>;
  onChange(value: string): void;
}

export function Swatches({ label, colours, value, named = [], onChange }: Props) {
  return (
    <div className="sv-ocean-swatches" role="radiogroup" aria-label={label}>
      {named.map((choice) => (
        <button
          key={choice.value}
          type="button"
          role="radio"
          aria-checked={value === choice.value}
          title={choice.hint}
          className="sv-ocean-swatch is-named"
          onClick={() => onChange(choice.value)}
        >
          {choice.label}
        </button>
      ))}
      {colours.map((colour) => (
        <button
          key={colour}
          type="button"
          role="radio"
          aria-checked={value?.toLowerCase() === colour}
          aria-label={colour}
          className="sv-ocean-swatch"
          style={{ background: colour }}
          onClick={() => onChange(colour)}
        />
      ))}
    </div>
  );
}
