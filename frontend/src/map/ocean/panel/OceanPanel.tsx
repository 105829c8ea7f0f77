// The ocean panel: header, the stack top layer first, and the add button. Undocked it
// folds into a tab; docked it goes where the workspace keeps its place.
import { ChevronsRight, Plus, Waves } from 'lucide-react';
import { createPortal } from 'react-dom';

import type { LayerInstance } from '../engine/types';
import { useOceanStackStore } from '../stack/stackStore';
import { oceanText } from '../texts';
import { useOcean } from './context';
import { DepthSelector } from './DepthSelector';
import { PresetsMenu } from './PresetsMenu';
import { StackRow } from './StackRow';
import { engineStack } from './useOceanEngine';
import { resolveAutoColours } from '../stack/instances';
import { openAddLayerDialog } from '../addLayer/addLayerEvent';
import { TripDownloadButton } from '../trip/TripDownload';
import { Badge } from '../../../ui/Badge';
import { OceanProfile } from '../readings/OceanReadings';

interface Props {
  docked: boolean;
  hideRow?: (instance: LayerInstance) => boolean;
  host?: HTMLElement | null;
}

function StackList({ hideRow }: Pick<Props, 'hideRow'>) {
  const { s, catalog } = useOcean();
  const stack = useOceanStackStore((st) => st.stack);
  const available = catalog.layers.filter((l) => l.available).map((l) => l.id);
  const resolved = resolveAutoColours(stack, available);
  const rows = stack
    .map((instance, index) => ({ instance, resolved: resolved[index], index }))
    .filter(({ instance }) => !hideRow?.(instance))
    .reverse();
  if (!rows.length) return <p className="sv-ocean-empty">{s.emptyStack}</p>;
  return (
    <ol className="sv-ocean-stack">
      {rows.map(({ instance, resolved: drawn, index }) => (
        <StackRow
          key={instance.uid}
          instance={instance}
          resolved={drawn}
          isTop={index === stack.length - 1}
          isBottom={index === 0}
        />
      ))}
    </ol>
  );
}

function visibleCount(stack: readonly LayerInstance[]): number {
  return stack.filter((i) => i.visible !== false).length;
}

export function OceanPanel({ docked, hideRow, host }: Props) {
  const { s, catalog } = useOcean();
  const open = useOceanStackStore((st) => st.panelOpen);
  const stack = useOceanStackStore((st) => st.stack);
  const setPanelOpen = useOceanStackStore((st) => st.setPanelOpen);
  const shown = visibleCount(engineStack(stack, catalog));

  if (!docked && !open) {
    return (
      <button type="button" className="sv-ocean-tab" title={s.openPanel} onClick={() => setPanelOpen(true)}>
        <Waves size={16} aria-hidden />
        <span>{s.appName}</span>
        <Badge aria-label={oceanText(s, 'visibleCount', { n: shown })}>{shown}</Badge>
      </button>
    );
  }

  const panel = (
    <section className={`sv-ocean-panel${docked ? ' is-docked' : ''}`} aria-label={s.panelTitle}>
      <header className="sv-ocean-header">
        {docked ? (
          <>
            <div className="sv-ocean-header-line">
              <PresetsMenu />
              <TripDownloadButton catalog={catalog} className="sv-ocean-icon" />
            </div>
            <DepthSelector />
          </>
        ) : (
          <>
            <div className="sv-ocean-header-line">
              <Waves size={16} aria-hidden />
              <strong className="sv-ocean-brand">{s.panelTitle}</strong>
              <PresetsMenu />
              <TripDownloadButton catalog={catalog} className="sv-ocean-icon" />
              <button
                type="button"
                className="sv-ocean-icon"
                title={s.collapsePanel}
                aria-label={s.collapsePanel}
                onClick={() => setPanelOpen(false)}
              >
                <ChevronsRight size={15} aria-hidden />
              </button>
            </div>
            <DepthSelector />
          </>
        )}
      </header>
      <StackList hideRow={hideRow} />
      <OceanProfile />
      <footer className="sv-ocean-footer">
        <button type="button" className="sv-ocean-add" onClick={openAddLayerDialog}>
          <Plus size={14} aria-hidden />
          {s.addLayer}
        </button>
        <p className="sv-ocean-hint">{s.stackOrderHint}</p>
      </footer>
    </section>
  );
  if (!docked) return panel;
  return host ? createPortal(panel, host) : null;
}
