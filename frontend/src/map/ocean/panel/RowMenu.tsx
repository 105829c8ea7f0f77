// The context menu of a stack row, opened with a right click where the pointer is.
import { useEffect, useRef } from 'react';

import type { LayerInstance } from '../engine/types';
import { supportedPresentations } from '../stack/instances';
import { switchLayerPresentation, useOceanStackStore } from '../stack/stackStore';
import type { OceanLayerSpec } from '../types';
import { useOcean } from './context';
import { presentationNameKey } from './presentationIcons';

interface Props {
  instance: LayerInstance;
  spec: OceanLayerSpec | undefined;
  at: { x: number; y: number };
  isTop: boolean;
  isBottom: boolean;
  onClose(): void;
}

export function RowMenu({ instance, spec, at, isTop, isBottom, onClose }: Props) {
  const { s } = useOcean();
  const menu = useRef<HTMLDivElement>(null);
  const { moveLayer, removeLayer } = useOceanStackStore.getState();

  useEffect(() => {
    menu.current?.querySelector<HTMLButtonElement>('button:not(:disabled)')?.focus();
    const away = (event: Event) => {
      if (!menu.current?.contains(event.target as Node)) onClose();
    };
    const key = (event: KeyboardEvent) => event.key === 'Escape' && onClose();
    document.addEventListener('pointerdown', away, true);
    document.addEventListener('keydown', key);
    return () => {
      document.removeEventListener('pointerdown', away, true);
      document.removeEventListener('keydown', key);
    };
  }, [onClose]);

  const act = (action: () => void) => () => {
    action();
    onClose();
  };
  return (
    <div
      ref={menu}
      className="sv-ocean-menu"
      role="menu"
      style={{ left: at.x, top: at.y }}
      onContextMenu={(e) => e.preventDefault()}
    >
      {spec && (
        <>
          <div className="sv-ocean-menu-label">{s.changePresentation}</div>
          {supportedPresentations(spec).map((p) => (
            <button
              key={p}
              type="button"
              role="menuitem"
              disabled={p === instance.presentation}
              onClick={act(() => switchLayerPresentation(instance.uid, spec, p))}
            >
              {s[presentationNameKey(p)]}
            </button>
          ))}
          <hr />
        </>
      )}
      <button type="button" role="menuitem" disabled={isTop} onClick={act(() => moveLayer(instance.uid, 1))}>
        {s.moveUp}
      </button>
      <button
        type="button"
        role="menuitem"
        disabled={isBottom}
        onClick={act(() => moveLayer(instance.uid, -1))}
      >
        {s.moveDown}
      </button>
      <button
        type="button"
        role="menuitem"
        className="is-danger"
        onClick={act(() => removeLayer(instance.uid))}
      >
        {s.remove}
      </button>
    </div>
  );
}
