import { Eye, EyeOff } from 'lucide-react';
import { forwardRef, useState } from 'react';

import { cn } from './cn';
import { Input, type InputProps } from './Input';
import { useKitText } from './kitTexts';

// A password field whose text can be shown while the user checks what was typed.
export const PasswordInput = forwardRef<HTMLInputElement, Omit<InputProps, 'type'>>(function PasswordInput(
  { className, disabled, ...rest },
  ref,
) {
  const text = useKitText();
  const [shown, setShown] = useState(false);
  return (
    <div className="tw-relative tw-flex tw-w-full">
      <Input
        ref={ref}
        type={shown ? 'text' : 'password'}
        disabled={disabled}
        className={cn('tw-pr-10', className)}
        {...rest}
      />
      <button
        type="button"
        aria-label={text(shown ? 'hidePassword' : 'showPassword')}
        aria-pressed={shown}
        disabled={disabled}
        onClick={() => setShown((current) => !current)}
        className={cn(
          'tw-absolute tw-inset-y-0 tw-right-0 tw-flex tw-w-10 tw-items-center tw-justify-center',
          'tw-rounded-r-lg tw-text-sea-300 hover:tw-text-sea-100 disabled:tw-opacity-50',
          'focus-visible:tw-outline focus-visible:tw-outline-2 focus-visible:tw-outline-accent',
        )}
        data-password-toggle
      >
        {shown ? <EyeOff size={16} aria-hidden /> : <Eye size={16} aria-hidden />}
      </button>
    </div>
  );
});
