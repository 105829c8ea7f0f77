import * as RadixTabs from '@radix-ui/react-tabs';
import {
  createContext,
  forwardRef,
  useContext,
  type ButtonHTMLAttributes,
  type HTMLAttributes,
  type ReactNode,
} from 'react';

import { cn } from './cn';

const Choose = createContext<(value: string) => void>(() => {});

export interface TabsProps<T extends string> {
  value: T;
  onValueChange: (value: T) => void;
  orientation?: 'horizontal' | 'vertical';
  className?: string;
  children: ReactNode;
}

// Tabs whose arrow keys move between the tabs and choose the focused one.
export function Tabs<T extends string>({
  value,
  onValueChange,
  orientation,
  className,
  children,
}: TabsProps<T>) {
  const choose = (next: string) => next !== value && onValueChange(next as T);
  return (
    <Choose.Provider value={choose}>
      <RadixTabs.Root value={value} onValueChange={choose} orientation={orientation} className={className}>
        {children}
      </RadixTabs.Root>
    </Choose.Provider>
  );
}

export function TabList({ className, children, ...rest }: HTMLAttributes<HTMLDivElement>) {
  return (
    <RadixTabs.List className={cn('tw-flex tw-gap-1', className)} {...rest}>
      {children}
    </RadixTabs.List>
  );
}

export interface TabProps extends ButtonHTMLAttributes<HTMLButtonElement> {
  value: string;
}

export const Tab = forwardRef<HTMLButtonElement, TabProps>(function Tab(
  { value, className, onClick, children, ...rest },
  ref,
) {
  const choose = useContext(Choose);
  return (
    <RadixTabs.Trigger
      ref={ref}
      value={value}
      // The primitive chooses on a pointer press; a click that comes without one (an
      // assistive tool, a script) chooses too.
      onClick={(event) => {
        onClick?.(event);
        if (!event.defaultPrevented) choose(value);
      }}
      className={cn(
        className ??
          cn(
            'tw-rounded-md tw-px-3 tw-py-1.5 tw-text-sm tw-text-sea-300 hover:tw-text-sea-100',
            'data-[state=active]:tw-bg-sea-700 data-[state=active]:tw-text-sea-100',
          ),
        'focus-visible:tw-outline focus-visible:tw-outline-2 focus-visible:tw-outline-accent',
      )}
      {...rest}
    >
      {children}
    </RadixTabs.Trigger>
  );
});

export interface TabPanelProps extends HTMLAttributes<HTMLDivElement> {
  value: string;
}

export function TabPanel({ value, className, children, ...rest }: TabPanelProps) {
  return (
    <RadixTabs.Content value={value} className={cn('tw-outline-none', className)} {...rest}>
      {children}
    </RadixTabs.Content>
  );
}
