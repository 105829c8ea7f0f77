import { Search, X } from 'lucide-react';
import {
  forwardRef,
  useCallback,
  useEffect,
  useRef,
  type InputHTMLAttributes,
  type ReactNode,
  type TextareaHTMLAttributes,
} from 'react';

import { cn } from './cn';
import { useKitText } from './kitTexts';

// The look every text control of the kit shares.
export const FIELD_LOOK = cn(
  'tw-w-full tw-rounded-lg tw-border tw-border-sea-700 tw-bg-[#0a1a2b] tw-text-sm tw-text-[#e3eef8]',
  'placeholder:tw-text-[#6f8aa3] focus:tw-outline focus:tw-outline-2 focus:tw-outline-offset-[-1px] focus:tw-outline-accent',
  'aria-[invalid=true]:tw-border-[#d9534f] disabled:tw-cursor-not-allowed disabled:tw-opacity-50',
);

// Set apart from what can be edited. Only for text controls: every button matches
// :read-only too.
const READ_ONLY = 'read-only:tw-border-dashed read-only:tw-bg-[#0d2033] read-only:tw-text-[#a9c1d6]';

export type InputSize = 'sm' | 'md' | 'lg';

const HEIGHTS: Record<InputSize, string> = {
  sm: 'tw-h-8 tw-px-2.5',
  md: 'tw-h-9 tw-px-3',
  lg: 'tw-h-10 tw-px-3',
};

export interface InputProps extends Omit<InputHTMLAttributes<HTMLInputElement>, 'size'> {
  size?: InputSize;
  // A picture before the text (a magnifier for a search), hidden from screen readers.
  icon?: ReactNode;
  // Given, a clear button shows while the (controlled) value is not empty, and Escape
  // clears the text before it closes anything around the field.
  onClear?: () => void;
}

// The native clear cross of search fields would stand beside the kit's own.
const NO_NATIVE_CLEAR = '[&::-webkit-search-cancel-button]:tw-hidden';

export const Input = forwardRef<HTMLInputElement, InputProps>(function Input(
  { size = 'lg', className, type = 'text', icon, onClear, ...rest },
  ref,
) {
  const text = useKitText();
  const own = useRef<HTMLInputElement | null>(null);
  const clearable = onClear !== undefined && !rest.disabled && !rest.readOnly;
  const filled = String(rest.value ?? '') !== '';
  const bothRefs = useCallback(
    (element: HTMLInputElement | null) => {
      own.current = element;
      if (typeof ref === 'function') ref(element);
      else if (ref) ref.current = element;
    },
    [ref],
  );
  const clear = useRef(onClear);
  clear.current = onClear;

  // Escape empties a filled field first. Dialogs and sheets listen for Escape on the
  // document while it captures, so the field listens one step earlier, on the window.
  useEffect(() => {
    if (!clearable || !filled) return;
    const onKey = (event: KeyboardEvent) => {
      if (event.key !== 'Escape' || event.target !== own.current || event.isComposing) return;
      event.preventDefault();
      event.stopPropagation();
      clear.current?.();
    };
    window.addEventListener('keydown', onKey, true);
    return () => window.removeEventListener('keydown', onKey, true);
  }, [clearable, filled]);
  const field = (
    <input
      ref={bothRefs}
      type={type}
      className={cn(
        FIELD_LOOK,
        READ_ONLY,
        HEIGHTS[size],
        NO_NATIVE_CLEAR,
        icon !== undefined && 'tw-pl-8',
        clearable && 'tw-pr-8',
        className,
      )}
      {...rest}
    />
  );
  if (icon === undefined && onClear === undefined) return field;
  return (
    <span className="tw-relative tw-flex tw-w-full tw-items-center">
      {icon !== undefined && (
        <span
          aria-hidden
          className="tw-pointer-events-none tw-absolute tw-left-2.5 tw-flex tw-text-[#6f8aa3]"
        >
          {icon}
        </span>
      )}
      {field}
      {clearable && filled && (
        <button
          type="button"
          // Escape clears from the keyboard; the tab order goes on to the next control.
          tabIndex={-1}
          aria-label={text('clear')}
          title={text('clear')}
          // The field keeps the focus.
          onMouseDown={(event) => event.preventDefault()}
          onClick={() => {
            onClear();
            own.current?.focus();
          }}
          className={cn(
            'tw-absolute tw-right-1.5 tw-flex tw-h-6 tw-w-6 tw-items-center tw-justify-center tw-rounded-full',
            'tw-text-sea-300 hover:tw-bg-sea-800 hover:tw-text-sea-100',
          )}
          data-input-clear
        >
          <X size={14} aria-hidden />
        </button>
      )}
    </span>
  );
});

export const TextArea = forwardRef<HTMLTextAreaElement, TextareaHTMLAttributes<HTMLTextAreaElement>>(
  function TextArea({ className, rows = 3, ...rest }, ref) {
    return (
      <textarea
        ref={ref}
        rows={rows}
        className={cn(FIELD_LOOK, READ_ONLY, 'tw-resize-y tw-px-3 tw-py-2 tw-leading-snug', className)}
        {...rest}
      />
    );
  },
);

export interface SearchInputProps extends Omit<
  InputProps,
  'type' | 'value' | 'onChange' | 'onClear' | 'icon'
> {
  value: string;
  onValueChange: (value: string) => void;
  // Names the field and stands in it while it is empty.
  label: string;
}

// A search field: magnifier, clear button, and Escape that empties it first.
export const SearchInput = forwardRef<HTMLInputElement, SearchInputProps>(function SearchInput(
  { value, onValueChange, label, size = 'md', ...rest },
  ref,
) {
  return (
    <Input
      ref={ref}
      type="search"
      size={size}
      icon={<Search size={14} />}
      value={value}
      placeholder={label}
      aria-label={label}
      onChange={(event) => onValueChange(event.target.value)}
      onClear={() => onValueChange('')}
      {...rest}
    />
  );
});
