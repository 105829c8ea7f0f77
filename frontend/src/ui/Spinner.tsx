import { LoaderCircle } from 'lucide-react';

import { cn } from './cn';
import { useKitText } from './kitTexts';

export interface SpinnerProps {
  size?: number;
  className?: string;
}

export function Spinner({ size = 18, className }: SpinnerProps) {
  const text = useKitText();
  return (
    <LoaderCircle
      role="status"
      aria-label={text('loading')}
      width={size}
      height={size}
      className={cn('tw-animate-spin', className)}
    />
  );
}
