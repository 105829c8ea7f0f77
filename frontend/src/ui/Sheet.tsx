import { X } from 'lucide-react';
import { useId, useLayoutEffect, useRef, type KeyboardEvent, type ReactNode, type Ref } from 'react';

import { cn } from './cn';
import { escapeTakenInside } from './escape';
import { IconButton } from './IconButton';
import { useKitText } from './kitTexts';

export type SheetSide = 'left' | 'right';

export interface SheetProps {
  open: boolean;
  side: SheetSide;
  title: ReactNode;
  // A line under the title.
  intro?: ReactNode;
  // Header actions, before the close button.
  extra?: ReactNode;
  width?: number;
  onClose: () => void;
  // Escape pressed inside the sheet closes it, unless a control there took the key.
  closeOnEscape?: boolean;
  // Kept in the page while closed, only hidden: for sheets whose parts work on unseen.
  keepMounted?: boolean;
  className?: string;
  bodyClassName?: string;
  bodyRef?: Ref<HTMLDivElement>;
  children?: ReactNode;
  [data: `data-${string}`]: string | undefined;
}

// Both the head's and the body's sides follow the workspace's density.
const SIDES = 'tw-px-4 [[data-ws-density=comfortable]_&]:tw-px-5';

// A side panel docked beside the map, not a modal: the map stays usable. The docked
// layout measures it by `data-svd-sheet` while it is open. Opening moves the focus into
// it; closing it from inside hands the focus back to where it came from.
export function Sheet({
  open,
  side,
  title,
  intro,
  extra,
  width = 360,
  onClose,
  closeOnEscape = false,
  keepMounted = false,
  className,
  bodyClassName,
  bodyRef,
  children,
  ...data
}: SheetProps) {
  const text = useKitText();
  const titleId = useId();
  const sheet = useRef<HTMLElement>(null);
  const focusInside = useRef(false);

  useLayoutEffect(() => {
    const node = sheet.current;
    if (!open || !node) return;
    const before = document.activeElement;
    const returnTo = before instanceof HTMLElement && before !== document.body ? before : null;
    if (!node.contains(before)) node.focus({ preventScroll: true });
    return () => {
      if (focusInside.current && returnTo?.isConnected) returnTo.focus({ preventScroll: true });
      focusInside.current = false;
    };
  }, [open]);

  if (!open && !keepMounted) return null;

  const keyDown = (event: KeyboardEvent<HTMLElement>) => {
    if (!closeOnEscape || event.key !== 'Escape' || event.defaultPrevented) return;
    if (escapeTakenInside(event.nativeEvent)) return;
    event.preventDefault();
    onClose();
  };

  return (
    <aside
      ref={sheet}
      tabIndex={-1}
      aria-labelledby={titleId}
      hidden={!open}
      data-svd-sheet={open ? side : undefined}
      style={{ width }}
      onKeyDown={keyDown}
      onFocus={() => {
        focusInside.current = true;
      }}
      onBlur={(event) => {
        if (!event.currentTarget.contains(event.relatedTarget as Node | null)) focusInside.current = false;
      }}
      className={cn(
        // The page's zone marks; the zone's own padding belongs to the head and body here.
        'sv-zone sv-sheet !tw-p-0',
        side === 'right' ? 'is-right tw-right-0 tw-border-l' : 'is-left tw-left-0 tw-border-r',
        'tw-absolute tw-inset-y-0 tw-z-[6] tw-max-w-[calc(100%-24px)] tw-flex-col tw-border-sea-700',
        'tw-bg-sea-850 tw-text-sea-100 tw-shadow-[0_0_24px_rgba(0,0,0,0.4)]',
        'focus-visible:tw-outline focus-visible:tw-outline-2 focus-visible:tw--outline-offset-2 focus-visible:tw-outline-accent',
        open ? 'tw-flex' : 'tw-hidden',
        className,
      )}
      {...data}
    >
      <header
        className={cn(
          'tw-flex tw-items-start tw-gap-2 tw-border-b tw-border-sea-700 tw-pb-2.5 tw-pt-3.5',
          SIDES,
        )}
      >
        <div className="tw-min-w-0 tw-flex-1">
          <h2 id={titleId} className="sv-zone-title">
            {title}
          </h2>
          {intro && <p className="tw-mt-1 tw-text-[11.5px] tw-leading-snug tw-text-sea-300">{intro}</p>}
        </div>
        {extra}
        <IconButton label={text('close')} icon={<X size={16} aria-hidden />} onClick={onClose} />
      </header>
      <div
        ref={bodyRef}
        className={cn('tw-min-h-0 tw-flex-1 tw-overflow-y-auto tw-pb-6 tw-pt-3', SIDES, bodyClassName)}
      >
        {children}
      </div>
    </aside>
  );
}
