// One rail entry: a label pill beside a square button, wrapped by every extension's gate
// (the first registered outermost).
import type { ReactNode } from 'react';

import { type RailGroup, useRailExtensions } from './railExtensions';

export interface RailEntryProps {
  group: RailGroup;
  layerId: string;
  label: string;
  title?: string;
  active: boolean;
  setActive(on: boolean): void;
  picture: ReactNode;
  disabled?: boolean;
  dimmed?: boolean;
  unavailable?: boolean;
  // The settings place beside the button (a settings button while on).
  settings?: ReactNode;
}

export function RailEntry(props: RailEntryProps) {
  const extensions = useRailExtensions();
  const {
    group,
    layerId,
    label,
    title,
    active,
    setActive,
    picture,
    disabled,
    dimmed,
    unavailable,
    settings,
  } = props;
  let entry: ReactNode = (
    <div
      className="pl-rail-entry"
      data-layer-id={layerId}
      data-group={group}
      data-active={active}
      data-dimmed={dimmed || undefined}
    >
      <span className="pl-rail-label" title={title ?? label}>
        {label}
      </span>
      <button
        type="button"
        className="pl-rail-button"
        aria-pressed={active}
        aria-label={label}
        title={title ?? label}
        disabled={disabled}
        onClick={() => setActive(!active)}
      >
        {picture}
      </button>
      {settings && <span className="pl-rail-settings">{settings}</span>}
    </div>
  );
  for (const extension of [...extensions].reverse()) {
    const Gate = extension.LayerGate;
    if (!Gate) continue;
    entry = (
      <Gate
        group={group}
        layerId={layerId}
        label={label}
        active={active}
        setActive={setActive}
        unavailable={unavailable}
      >
        {entry}
      </Gate>
    );
  }
  return entry;
}

export function RailGroupHead({ title, children }: { title: string; children?: ReactNode }) {
  return (
    <div className="pl-rail-group-head">
      <span className="pl-rail-group-title">{title}</span>
      {children}
    </div>
  );
}
