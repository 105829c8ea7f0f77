// The arithmetic of the number input's buttons and arrow keys, kept apart so it can be
// checked without a page.
import { oneWayText, readDecimal } from './decimalText';

function decimals(text: string): number {
  const match = /\.(\d+)$/.exec(text.trim());
  return match ? match[1].length : 0;
}

export interface StepLimits {
  step: number;
  min?: number;
  max?: number;
}

// The text after one step up (+1) or down (-1). An empty or unreadable value starts at
// 0, held inside the limits; the result keeps as many decimals as the step or the value
// had, so 0.1 + 0.2 reads "0.3", and it reads back one way within the limits: 1.125 + 1
// is written "2.1250", which no one takes for 2125.
export function stepValue(text: string, direction: 1 | -1, { step, min, max }: StepLimits): string {
  const current = readDecimal(text);
  const readable = current !== null;
  let next = current !== null ? current + direction * step : 0;
  if (min !== undefined) next = Math.max(min, next);
  if (max !== undefined) next = Math.min(max, next);
  const places = Math.max(decimals(String(step)), readable ? decimals(text.replace(',', '.')) : 0);
  return oneWayText(next.toFixed(places), { min: min ?? -Infinity, max: max ?? Infinity });
}

// Whether one more step in `direction` can change the value.
export function canStep(text: string, direction: 1 | -1, { min, max }: StepLimits): boolean {
  const current = readDecimal(text);
  if (current === null) return true;
  if (direction > 0) return max === undefined || current < max;
  return min === undefined || current > min;
}
