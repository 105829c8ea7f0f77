// The context menu of a stack row, opened with a right click on the row.
import type { ReactNode } from 'react';

import {
  ContextMenu,
  ContextMenuItem,
  ContextMenuLabel,
  ContextMenuSeparator,
} from '../../../ui/ContextMenu';
import type { LayerInstance } from '../engine/types';
import { supportedPresentations } from '../stack/instances';
import { switchLayerPresentation, useOceanStackStore } from '../stack/stackStore';
import type { OceanLayerSpec } from '../types';
import { useOcean } from './context';
import { presentationNameKey } from './presentationIcons';

interface Props {
  instance: LayerInstance;
  spec: OceanLayerSpec | undefined;
  isTop: boolean;
  isBottom: boolean;
  // The row the menu opens over.
  children: ReactNode;
}

export function RowMenu({ instance, spec, isTop, isBottom, children }: Props) {
  const { s } = useOcean();
  const { moveLayer, removeLayer } = useOceanStackStore.getState();
  const items = (
    <>
      {spec && (
        <>
          <ContextMenuLabel>{s.changePresentation}</ContextMenuLabel>
          {supportedPresentations(spec).map((p) => (
            <ContextMenuItem
              key={p}
              data-presentation={p}
              disabled={p === instance.presentation}
              onSelect={() => switchLayerPresentation(instance.uid, spec, p)}
            >
              {s[presentationNameKey(p)]}
            </ContextMenuItem>
          ))}
          <ContextMenuSeparator />
        </>
      )}
      <ContextMenuItem disabled={isTop} onSelect={() => moveLayer(instance.uid, 1)}>
        {s.moveUp}
      </ContextMenuItem>
      <ContextMenuItem disabled={isBottom} onSelect={() => moveLayer(instance.uid, -1)}>
        {s.moveDown}
      </ContextMenuItem>
      <ContextMenuItem danger onSelect={() => removeLayer(instance.uid)}>
        {s.remove}
      </ContextMenuItem>
    </>
  );
  return <ContextMenu items={items}>{children}</ContextMenu>;
}
