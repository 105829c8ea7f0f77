// The parts the settings tabs share: the numbered list of what is pinned, with move and
// remove buttons, and the collapsible groups of everything that can be pinned.
import { ChevronDown, ChevronRight, ChevronUp, X } from 'lucide-react';
import { type ReactNode, useState } from 'react';
import { useIntl } from 'react-intl';

import { SearchInput } from '../../../ui/Input';
import { Switch } from '../../../ui/Switch';

export interface PinItem {
  id: string;
  name: string;
  // A second line: the category, or the code when two items share a name.
  detail?: string;
  tile: ReactNode;
}

export interface PinGroup {
  id: string;
  name: string;
  tile: ReactNode;
  items: PinItem[];
  startsOpen: boolean;
}

// Lower case, accents removed, "đ" read as "d".
export function foldQuery(text: string): string {
  return text.toLowerCase().replace(/đ/g, 'd').normalize('NFD').replace(/\p{M}/gu, '');
}

export function PinHead({
  title,
  count,
  max,
  hint,
}: {
  title: string;
  count: number;
  max: number;
  hint: string;
}) {
  return (
    <div className="pl-pin-head">
      <h3>
        {title}{' '}
        <span className="pl-pin-count" data-full={count >= max || undefined}>
          {count}/{max}
        </span>
      </h3>
      <p className="pl-pin-hint">{hint}</p>
    </div>
  );
}

export function PinnedList({
  items,
  empty,
  onMove,
  onRemove,
}: {
  items: PinItem[];
  empty: string;
  onMove(id: string, delta: number): void;
  onRemove(id: string): void;
}) {
  const intl = useIntl();
  if (!items.length) return <p className="pl-pin-empty">{empty}</p>;
  const label = (key: string, name: string) =>
    `${intl.formatMessage({ id: `map.layerRail.${key}` })}: ${name}`;
  return (
    <ol className="pl-pinned">
      {items.map((item, index) => (
        <li key={item.id} className="pl-pin-row" data-pin-id={item.id}>
          <span className="pl-pin-index">{index + 1}</span>
          <span className="pl-pin-tile">{item.tile}</span>
          <span className="pl-pin-name">
            {item.name}
            {item.detail && <small>{item.detail}</small>}
          </span>
          <button
            type="button"
            aria-label={label('moveUp', item.name)}
            title={label('moveUp', item.name)}
            disabled={index === 0}
            onClick={() => onMove(item.id, -1)}
          >
            <ChevronUp size={16} aria-hidden />
          </button>
          <button
            type="button"
            aria-label={label('moveDown', item.name)}
            title={label('moveDown', item.name)}
            disabled={index === items.length - 1}
            onClick={() => onMove(item.id, 1)}
          >
            <ChevronDown size={16} aria-hidden />
          </button>
          <button
            type="button"
            aria-label={label('remove', item.name)}
            title={label('remove', item.name)}
            onClick={() => onRemove(item.id)}
          >
            <X size={16} aria-hidden />
          </button>
        </li>
      ))}
    </ol>
  );
}

export function PinSwitchRow({
  item,
  pinned,
  blocked,
  blockedText,
  onToggle,
}: {
  item: PinItem;
  pinned: boolean;
  blocked: boolean;
  blockedText: string;
  onToggle(): void;
}) {
  const intl = useIntl();
  const label = intl.formatMessage({ id: 'map.layerRail.showOnRail' }, { name: item.name });
  return (
    <li
      className="pl-pin-row is-choice"
      data-pin-id={item.id}
      data-blocked={blocked || undefined}
      onClick={() => !blocked && onToggle()}
    >
      <span className="pl-pin-tile">{item.tile}</span>
      <span className="pl-pin-name">
        {item.name}
        {item.detail && <small>{item.detail}</small>}
      </span>
      <span title={blocked ? blockedText : label} onClick={(event) => event.stopPropagation()}>
        <Switch checked={pinned} disabled={blocked} aria-label={label} onCheckedChange={onToggle} />
      </span>
    </li>
  );
}

function PinGroupSection({
  group,
  searching,
  pinned,
  full,
  limitText,
  onToggle,
}: {
  group: PinGroup;
  searching: boolean;
  pinned: ReadonlySet<string>;
  full: boolean;
  limitText: string;
  onToggle(id: string): void;
}) {
  const intl = useIntl();
  const [open, setOpen] = useState(group.startsOpen);
  const shown = searching || open;
  const pinnedHere = group.items.filter((item) => pinned.has(item.id)).length;
  return (
    <section className="pl-pin-group" data-group={group.id}>
      <button
        type="button"
        className="pl-pin-group-head"
        aria-expanded={shown}
        disabled={searching}
        onClick={() => setOpen(!open)}
      >
        {shown ? <ChevronDown size={14} aria-hidden /> : <ChevronRight size={14} aria-hidden />}
        <span className="pl-pin-tile">{group.tile}</span>
        <span className="pl-pin-name">{group.name}</span>
        {pinnedHere > 0 && <span className="pl-pin-count">{pinnedHere}</span>}
        <span className="pl-pin-total">
          {intl.formatMessage({ id: 'map.layerRail.layerCount' }, { count: group.items.length })}
        </span>
      </button>
      {shown && (
        <ul>
          {group.items.map((item) => (
            <PinSwitchRow
              key={item.id}
              item={
                searching ? { ...item, detail: [group.name, item.detail].filter(Boolean).join(' · ') } : item
              }
              pinned={pinned.has(item.id)}
              blocked={full && !pinned.has(item.id)}
              blockedText={limitText}
              onToggle={() => onToggle(item.id)}
            />
          ))}
        </ul>
      )}
    </section>
  );
}

// The searchable groups: `matches` decides which items a folded query keeps.
export function PinGroups({
  groups,
  searchLabel,
  pinned,
  full,
  limitText,
  matches,
  onToggle,
}: {
  groups: PinGroup[];
  searchLabel: string;
  pinned: ReadonlySet<string>;
  full: boolean;
  limitText: string;
  matches(item: PinItem, group: PinGroup, folded: string): boolean;
  onToggle(id: string): void;
}) {
  const intl = useIntl();
  const [query, setQuery] = useState('');
  const folded = foldQuery(query.trim());
  const searching = folded.length > 0;
  const shown = searching
    ? groups
        .map((group) => ({ ...group, items: group.items.filter((item) => matches(item, group, folded)) }))
        .filter((group) => group.items.length)
    : groups;
  return (
    <div className="pl-pin-groups">
      <div className="pl-pin-search">
        <SearchInput value={query} onValueChange={setQuery} label={searchLabel} />
      </div>
      {shown.length === 0 && (
        <p className="pl-pin-empty">{intl.formatMessage({ id: 'map.layerRail.noResults' })}</p>
      )}
      {shown.map((group) => (
        <PinGroupSection
          key={group.id}
          group={group}
          searching={searching}
          pinned={pinned}
          full={full}
          limitText={limitText}
          onToggle={onToggle}
        />
      ))}
    </div>
  );
}
