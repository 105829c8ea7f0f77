import { clsx, type ClassValue } from 'clsx';
import { extendTailwindMerge } from 'tailwind-merge';

const merge = extendTailwindMerge({ prefix: 'tw-' });

// Joins class names; of two conflicting utilities the later one wins.
export function cn(...classes: ClassValue[]): string {
  return merge(clsx(classes));
}
