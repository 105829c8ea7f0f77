import { useId, useRef, useState, type KeyboardEvent } from 'react';

import { Chip } from './Chip';
import { cn } from './cn';
import { useEntryInView, useFloatingList } from './floatingList';
import { Input } from './Input';
import { useKitText } from './kitTexts';
import { addTypedTag, isNewTag, splitTyped } from './tagText';

export interface TagInputProps {
  tags: readonly string[];
  onChange: (tags: string[]) => void;
  // Keys that end a tag: "Enter" and single characters; pasted text is cut at the
  // characters too.
  separators?: readonly string[];
  // Offered under the field while it has the focus, without those already chosen.
  suggestions?: readonly string[];
  // How a typed tag joins the list (limits, duplicates); by default trimmed and kept
  // once whatever its case.
  addTag?: (tags: readonly string[], typed: string) => string[];
  // Told of typed pieces that `addTag` refused although they are new (a list that is
  // full); they stay in the field, so the caller can say why.
  onRefuse?: (pieces: readonly string[]) => void;
  removeLabel: (tag: string) => string;
  id?: string;
  placeholder?: string;
  maxLength?: number;
  disabled?: boolean;
  className?: string;
  'aria-describedby'?: string;
}

// Tags chosen one by one; Backspace in the empty field takes back the last one.
export function TagInput({
  tags,
  onChange,
  separators = ['Enter', ','],
  suggestions = [],
  addTag = addTypedTag,
  onRefuse,
  removeLabel,
  id,
  placeholder,
  maxLength,
  disabled,
  className,
  ...described
}: TagInputProps) {
  const text = useKitText();
  const listId = useId();
  const [typed, setTyped] = useState('');
  const [focused, setFocused] = useState(false);
  // Escape closed the list; typing or an arrow key opens it again.
  const [dismissed, setDismissed] = useState(false);
  const [active, setActive] = useState(-1);
  const chosen = new Set(tags.map((tag) => tag.toLocaleLowerCase()));
  const needle = typed.trim().toLocaleLowerCase();
  const offered = suggestions.filter(
    (name) => !chosen.has(name.toLocaleLowerCase()) && name.toLocaleLowerCase().includes(needle),
  );
  const open = focused && !dismissed && offered.length > 0;
  const field = useRef<HTMLInputElement>(null);
  const list = useRef<HTMLUListElement>(null);

  // Adds the pieces; returns those refused although new, which stay in the field.
  const addAll = (pieces: readonly string[]) => {
    const refused: string[] = [];
    const next = pieces.reduce<string[]>(
      (list, piece) => {
        const after = addTag(list, piece);
        if (after.length === list.length && isNewTag(list, piece)) refused.push(piece.trim());
        return after;
      },
      [...tags],
    );
    if (next.length !== tags.length || next.some((tag, i) => tag !== tags[i])) onChange(next);
    if (refused.length > 0) onRefuse?.(refused);
    return refused;
  };
  // Refused pieces stay in the field each on its own, cut as they came, so a later Enter
  // adds them one by one.
  const mark = separators.find((separator) => separator.length === 1);
  const keep = (pieces: readonly string[]) => pieces.join(mark === undefined ? ' ' : `${mark} `);
  const type = (value: string) => {
    const { done, rest } = splitTyped(value, separators);
    const refused = done.length > 0 ? addAll(done) : [];
    setTyped(refused.length > 0 ? keep(rest.trim() ? [...refused, rest.trimStart()] : refused) : rest);
    setActive(-1);
    setDismissed(false);
  };
  // Enter, a separator key or leaving the field ends every piece in it.
  const finish = () => {
    const { done, rest } = splitTyped(typed, separators);
    setTyped(keep(addAll([...done, rest])));
    setActive(-1);
  };
  const pick = (name: string) => {
    if (addAll([name]).length === 0) setTyped('');
    setActive(-1);
  };
  const onKeyDown = (event: KeyboardEvent<HTMLInputElement>) => {
    if (event.nativeEvent.isComposing) return;
    if (dismissed && (event.key === 'ArrowDown' || event.key === 'ArrowUp')) {
      event.preventDefault();
      setDismissed(false);
    } else if (open && (event.key === 'ArrowDown' || event.key === 'ArrowUp')) {
      event.preventDefault();
      const step = event.key === 'ArrowDown' ? 1 : -1;
      // The field itself is one stop of the cycle, before the first suggestion.
      const slots = offered.length + 1;
      setActive((current) => ((current + 1 + step + slots) % slots) - 1);
    } else if (event.key === 'Escape' && open) {
      // The open list takes the key: a dialog or sheet around the field stays open.
      event.preventDefault();
      setDismissed(true);
      setActive(-1);
    } else if (event.key === 'Enter' && open && active >= 0 && active < offered.length) {
      event.preventDefault();
      pick(offered[active]);
    } else if (separators.includes(event.key)) {
      // A separator ends the tag; Enter does not submit the form around the field.
      event.preventDefault();
      finish();
    } else if (event.key === 'Backspace' && typed === '' && tags.length > 0) {
      onChange(tags.slice(0, -1));
    }
  };
  const activeIndex = active < offered.length ? active : -1;
  useFloatingList(open, field, list, offered.length);
  useEntryInView(list, open ? activeIndex : -1);

  return (
    <div className={cn('tw-relative tw-flex tw-flex-col tw-gap-1', className)}>
      {tags.length > 0 && (
        <ul className="tw-flex tw-flex-wrap tw-gap-1">
          {tags.map((tag) => (
            <li key={tag} className="tw-max-w-full">
              <Chip
                onRemove={disabled ? undefined : () => onChange(tags.filter((o) => o !== tag))}
                removeLabel={removeLabel(tag)}
              >
                {tag}
              </Chip>
            </li>
          ))}
        </ul>
      )}
      <Input
        ref={field}
        id={id}
        role="combobox"
        aria-autocomplete="list"
        aria-expanded={open}
        aria-controls={open ? listId : undefined}
        aria-activedescendant={open && activeIndex >= 0 ? `${listId}-${activeIndex}` : undefined}
        value={typed}
        maxLength={maxLength}
        placeholder={placeholder}
        disabled={disabled}
        autoComplete="off"
        onChange={(event) => type(event.target.value)}
        onKeyDown={onKeyDown}
        onFocus={() => {
          setFocused(true);
          setDismissed(false);
        }}
        onBlur={() => {
          setFocused(false);
          finish();
        }}
        {...described}
      />
      {open && (
        <ul
          ref={list}
          id={listId}
          role="listbox"
          aria-label={text('suggestions')}
          className={cn(
            'tw-fixed tw-z-[1300] tw-overflow-auto tw-rounded-md',
            'tw-bg-sea-850 tw-p-1 tw-text-sm tw-text-sea-100 tw-shadow-xl tw-ring-1 tw-ring-sea-700',
          )}
        >
          {offered.map((name, index) => (
            <li
              key={name}
              id={`${listId}-${index}`}
              role="option"
              aria-selected={index === activeIndex}
              // Pressing keeps the focus in the field, so the blur does not add the half-typed text first.
              onMouseDown={(event) => {
                event.preventDefault();
                pick(name);
              }}
              className={cn(
                'tw-cursor-pointer tw-rounded tw-px-2 tw-py-1',
                index === activeIndex ? 'tw-bg-sea-700' : 'hover:tw-bg-sea-800',
              )}
            >
              {name}
            </li>
          ))}
        </ul>
      )}
    </div>
  );
}
