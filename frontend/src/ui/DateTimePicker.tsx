import { CalendarDays, ChevronLeft, ChevronRight } from 'lucide-react';
import { useEffect, useRef, useState, type KeyboardEvent } from 'react';

import { useLanguage } from '../i18n/LocaleProvider';
import { LOCALE_TAG_OF } from '../i18n/locale';
import { Button } from './Button';
import {
  formatLocalDateTime,
  localDateTimeOf,
  monthGrid,
  parseLocalDateTime,
  shiftDay,
  shiftMonth,
  withDay,
  type LocalDateTime,
} from './calendar';
import { cn } from './cn';
import { readDecimal } from './decimalText';
import { FIELD_LOOK } from './Input';
import { useKitText } from './kitTexts';
import { NumberInput } from './NumberInput';
import { Popover } from './Popover';

export interface DateTimePickerProps {
  // "YYYY-MM-DDTHH:mm" in local time, or "" for none.
  value: string;
  onChange: (value: string) => void;
  id?: string;
  placeholder?: string;
  disabled?: boolean;
  className?: string;
  'aria-label'?: string;
  'aria-describedby'?: string;
  'aria-labelledby'?: string;
  [data: `data-${string}`]: string | boolean | undefined;
}

type Day = { year: number; month: number; day: number };

const sameDay = (a: Day | null, b: Day) => !!a && a.year === b.year && a.month === b.month && a.day === b.day;

// A local date and time chosen on a month calendar, with the hour and minute beside it.
export function DateTimePicker({
  value,
  onChange,
  placeholder,
  disabled,
  className,
  ...trigger
}: DateTimePickerProps) {
  const text = useKitText();
  const locale = LOCALE_TAG_OF[useLanguage()];
  const chosen = parseLocalDateTime(value);
  const [open, setOpen] = useState(false);
  const [focus, setFocus] = useState<Day>(() => chosen ?? localDateTimeOf(new Date()));
  const grid = useRef<HTMLDivElement>(null);
  const moved = useRef(false);

  useEffect(() => {
    if (open) setFocus(parseLocalDateTime(value) ?? localDateTimeOf(new Date()));
    // Only on opening: the calendar then follows the user's own moves.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [open]);
  useEffect(() => {
    if (!moved.current) return;
    moved.current = false;
    grid.current?.querySelector<HTMLButtonElement>('[tabindex="0"]')?.focus();
  }, [focus]);

  const put = (next: LocalDateTime | null) => onChange(next ? formatLocalDateTime(next) : '');
  const shown = chosen
    ? new Date(chosen.year, chosen.month - 1, chosen.day, chosen.hour, chosen.minute).toLocaleString(locale, {
        day: '2-digit',
        month: '2-digit',
        year: 'numeric',
        hour: '2-digit',
        minute: '2-digit',
        hourCycle: 'h23',
      })
    : null;
  const monthTitle = new Date(focus.year, focus.month - 1, 1).toLocaleDateString(locale, {
    month: 'long',
    year: 'numeric',
  });
  // Monday 2024-01-01 onwards gives the weekday names in the grid's order.
  const weekdays = Array.from({ length: 7 }, (_, i) =>
    new Date(2024, 0, 1 + i).toLocaleDateString(locale, { weekday: 'narrow' }),
  );
  const days = monthGrid(focus.year, focus.month);
  const month = (delta: number) => {
    const next = shiftMonth(focus.year, focus.month, delta);
    setFocus({ ...next, day: Math.min(focus.day, 28) });
  };
  const onGridKey = (event: KeyboardEvent) => {
    const steps: Record<string, number> = { ArrowLeft: -1, ArrowRight: 1, ArrowUp: -7, ArrowDown: 7 };
    const step = steps[event.key];
    if (step === undefined) return;
    event.preventDefault();
    moved.current = true;
    setFocus(shiftDay(focus, step));
  };
  const time = (part: 'hour' | 'minute', typed: string, limit: number) => {
    const number = readDecimal(typed);
    if (number === null || !Number.isInteger(number) || number < 0 || number > limit) return;
    put({ ...withDay(chosen, chosen ?? focus), [part]: number });
  };
  const nav = 'tw-rounded tw-p-1 tw-text-sea-300 hover:tw-bg-sea-700 hover:tw-text-sea-100';

  return (
    <Popover
      open={open}
      onOpenChange={setOpen}
      align="start"
      className="tw-w-72"
      trigger={
        <button
          type="button"
          disabled={disabled}
          className={cn(
            FIELD_LOOK,
            'tw-inline-flex tw-h-10 tw-items-center tw-justify-between tw-gap-2 tw-px-3 tw-text-left',
            !shown && 'tw-text-[#6f8aa3]',
            className,
          )}
          {...trigger}
        >
          <span className="tw-truncate">{shown ?? placeholder ?? '—'}</span>
          <CalendarDays size={15} aria-hidden className="tw-shrink-0 tw-text-sea-300" />
        </button>
      }
    >
      <div className="tw-flex tw-items-center tw-justify-between tw-pb-2">
        <button type="button" className={nav} aria-label={text('previousMonth')} onClick={() => month(-1)}>
          <ChevronLeft size={16} aria-hidden />
        </button>
        <span className="tw-font-medium" aria-live="polite">
          {monthTitle}
        </span>
        <button type="button" className={nav} aria-label={text('nextMonth')} onClick={() => month(1)}>
          <ChevronRight size={16} aria-hidden />
        </button>
      </div>
      <div role="grid" aria-label={monthTitle} ref={grid} onKeyDown={onGridKey} className="tw-text-center">
        <div role="row" className="tw-grid tw-grid-cols-7 tw-text-[11px] tw-text-sea-300">
          {weekdays.map((name, i) => (
            <span key={i} role="columnheader" className="tw-py-1">
              {name}
            </span>
          ))}
        </div>
        {Array.from({ length: 6 }, (_, week) => (
          <div role="row" key={week} className="tw-grid tw-grid-cols-7">
            {days.slice(week * 7, week * 7 + 7).map((day) => {
              const isChosen = sameDay(chosen, day);
              return (
                <span role="gridcell" key={`${day.month}-${day.day}`} aria-selected={isChosen}>
                  <button
                    type="button"
                    tabIndex={sameDay(focus, day) ? 0 : -1}
                    onClick={() => {
                      setFocus(day);
                      put(withDay(chosen, day));
                    }}
                    className={cn(
                      'tw-h-8 tw-w-8 tw-rounded-md tw-text-[13px] hover:tw-bg-sea-700',
                      !day.inMonth && 'tw-text-sea-400',
                      isChosen && 'tw-bg-accent tw-font-semibold tw-text-sea-950 hover:tw-bg-accent-strong',
                      'focus-visible:tw-outline focus-visible:tw-outline-2 focus-visible:tw-outline-accent',
                    )}
                  >
                    {day.day}
                  </button>
                </span>
              );
            })}
          </div>
        ))}
      </div>
      <div className="tw-mt-3 tw-flex tw-items-end tw-gap-2">
        <label className="tw-flex tw-flex-1 tw-flex-col tw-gap-1 tw-text-xs tw-text-sea-300">
          {text('hour')}
          <NumberInput
            size="sm"
            value={chosen ? String(chosen.hour).padStart(2, '0') : ''}
            min={0}
            max={23}
            onChange={(typed) => time('hour', typed, 23)}
          />
        </label>
        <label className="tw-flex tw-flex-1 tw-flex-col tw-gap-1 tw-text-xs tw-text-sea-300">
          {text('minute')}
          <NumberInput
            size="sm"
            value={chosen ? String(chosen.minute).padStart(2, '0') : ''}
            min={0}
            max={59}
            onChange={(typed) => time('minute', typed, 59)}
          />
        </label>
      </div>
      <div className="tw-mt-3 tw-flex tw-justify-between tw-gap-2">
        <Button size="xs" variant="ghost" onClick={() => put(null)} disabled={!chosen}>
          {text('clear')}
        </Button>
        <div className="tw-flex tw-gap-2">
          <Button size="xs" onClick={() => put(localDateTimeOf(new Date()))}>
            {text('now')}
          </Button>
          <Button size="xs" variant="primary" onClick={() => setOpen(false)}>
            {text('ok')}
          </Button>
        </div>
      </div>
    </Popover>
  );
}
