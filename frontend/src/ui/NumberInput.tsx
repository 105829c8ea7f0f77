import { ChevronDown, ChevronUp } from 'lucide-react';
import { forwardRef, type KeyboardEvent } from 'react';

import { cn } from './cn';
import { Input, type InputProps } from './Input';
import { useKitText } from './kitTexts';
import { readDecimal } from './decimalText';
import { canStep, stepValue } from './numberStep';

export interface NumberInputProps extends Omit<
  InputProps,
  'type' | 'value' | 'onChange' | 'min' | 'max' | 'step'
> {
  // The text as typed: forms judge it themselves, so a half-typed "-" or "12." stays.
  value: string;
  onChange: (text: string) => void;
  step?: number;
  min?: number;
  max?: number;
}

// A number field with increase and decrease buttons; the arrow keys step as well.
export const NumberInput = forwardRef<HTMLInputElement, NumberInputProps>(function NumberInput(
  { value, onChange, step = 1, min, max, disabled, readOnly, className, onKeyDown, ...rest },
  ref,
) {
  const text = useKitText();
  const limits = { step, min, max };
  const locked = disabled || readOnly;
  const move = (direction: 1 | -1) => {
    if (!locked && canStep(value, direction, limits)) onChange(stepValue(value, direction, limits));
  };
  const keyDown = (event: KeyboardEvent<HTMLInputElement>) => {
    onKeyDown?.(event);
    if (event.defaultPrevented) return;
    if (event.key === 'ArrowUp' || event.key === 'ArrowDown') {
      event.preventDefault();
      move(event.key === 'ArrowUp' ? 1 : -1);
    }
  };
  const button = cn(
    'tw-flex tw-h-1/2 tw-w-6 tw-items-center tw-justify-center tw-text-sea-300',
    'hover:tw-bg-sea-800 hover:tw-text-sea-100 disabled:tw-opacity-40 disabled:hover:tw-bg-transparent',
  );
  return (
    <div className="tw-relative tw-flex tw-w-full">
      <Input
        ref={ref}
        role="spinbutton"
        inputMode="decimal"
        value={value}
        disabled={disabled}
        readOnly={readOnly}
        aria-valuenow={readDecimal(value) ?? undefined}
        aria-valuemin={min}
        aria-valuemax={max}
        onChange={(event) => onChange(event.target.value)}
        onKeyDown={keyDown}
        className={cn('tw-pr-8', className)}
        {...rest}
      />
      <div className="tw-absolute tw-inset-y-px tw-right-px tw-flex tw-flex-col tw-overflow-hidden tw-rounded-r-lg tw-border-l tw-border-sea-700">
        {/* The arrow keys step from the field; the buttons are for the pointer. */}
        <button
          type="button"
          tabIndex={-1}
          aria-label={text('increase')}
          disabled={locked || !canStep(value, 1, limits)}
          onClick={() => move(1)}
          className={button}
        >
          <ChevronUp size={12} aria-hidden />
        </button>
        <button
          type="button"
          tabIndex={-1}
          aria-label={text('decrease')}
          disabled={locked || !canStep(value, -1, limits)}
          onClick={() => move(-1)}
          className={cn(button, 'tw-border-t tw-border-sea-700')}
        >
          <ChevronDown size={12} aria-hidden />
        </button>
      </div>
    </div>
  );
});
