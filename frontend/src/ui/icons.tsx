// The page's named pictures, drawn by the icon library at the size of the text around
// them. A picture beside words, or in a button that carries its own translated label, is
// hidden from assistive technology, so nothing is read out twice or in English; one that
// stands alone says the label it is given, in the UI language.
import {
  Check,
  ChevronDown,
  CircleX,
  Crosshair,
  LoaderCircle,
  MapPin,
  Pencil,
  RefreshCw,
  RotateCw,
  Save,
  Search,
  Trash2,
  User,
  X,
  type LucideIcon,
} from 'lucide-react';
import type { CSSProperties } from 'react';

import { cn } from './cn';

export interface IconProps {
  // Said by assistive technology; without it the picture is hidden from them.
  label?: string;
  // Degrees clockwise.
  rotate?: number;
  spin?: boolean;
  className?: string;
  style?: CSSProperties;
}

function named(name: string, Picture: LucideIcon, alwaysSpins = false) {
  function Icon({ label, rotate, spin = false, className, style }: IconProps) {
    return (
      <Picture
        size="1em"
        data-icon={name}
        role={label ? 'img' : undefined}
        aria-label={label}
        aria-hidden={label ? undefined : true}
        focusable={false}
        className={cn(
          'tw-inline-block tw-shrink-0 tw-align-[-0.125em]',
          // Still for those who asked their system for less motion.
          (spin || alwaysSpins) && 'tw-animate-spin motion-reduce:tw-animate-none',
          className,
        )}
        style={rotate ? { ...style, rotate: `${rotate}deg` } : style}
      />
    );
  }
  Icon.displayName = `${name}Icon`;
  return Icon;
}

export const AimIcon = named('aim', Crosshair);
export const CaretDownIcon = named('caret-down', ChevronDown);
export const CheckIcon = named('check', Check);
export const CloseIcon = named('close', X);
export const CloseCircleIcon = named('close-circle', CircleX);
export const DeleteIcon = named('delete', Trash2);
export const EditIcon = named('edit', Pencil);
export const EnvironmentIcon = named('environment', MapPin);
// Loading is never still.
export const LoadingIcon = named('loading', LoaderCircle, true);
export const ReloadIcon = named('reload', RotateCw);
export const SaveIcon = named('save', Save);
export const SearchIcon = named('search', Search);
export const SyncIcon = named('sync', RefreshCw);
export const UserIcon = named('user', User);
