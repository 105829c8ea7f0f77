import * as RadixDialog from '@radix-ui/react-dialog';
import { useCallback, useEffect, useLayoutEffect, useState, type ReactNode } from 'react';

import { Button } from '../ui/Button';
import { DialogCloseButton } from '../ui/Dialog';
import { Segmented } from '../ui/Segmented';
import { Switch } from '../ui/Switch';
import { Tooltip } from '../ui/Tooltip';
import { setPanels, usePanels } from '../workspace/panels';
import { resetUi, setUi, useWorkspaceUi, type WorkspaceUi } from '../workspace/workspaceUi';
import { overlayBox, type OverlayBox } from './overlayPosition';
import { useSettingsText } from './settingsTexts';
import { setPresetDialog } from '../workspace/presets/presetStore';
import { keepDialogForInside } from '../ui/escape';

const REMEASURE_AFTER_OPEN_MS = 320;

function measuredRight(selector: string, edge: 'right' | 'bottom'): number | null {
  const element = document.querySelector(selector);
  if (!element) return null;
  const rect = element.getBoundingClientRect();
  return rect.width === 0 && rect.height === 0 ? null : rect[edge];
}

function Row({ label, hint, control, id }: { label: string; hint?: string; control: ReactNode; id: string }) {
  return (
    <div className="sv-customise-row">
      <div className="tw-min-w-0 tw-flex-1">
        <label htmlFor={id} id={`${id}-label`} className="tw-block tw-text-sm tw-text-sea-100">
          {label}
        </label>
        {hint && (
          <div id={`${id}-hint`} className="tw-text-xs tw-text-sea-300">
            {hint}
          </div>
        )}
      </div>
      {control}
    </div>
  );
}

// The Settings tab: a side dialog that arranges the workspace around the map. Every
// control writes the layout at once; there is nothing to save.
export function CustomiseOverlay() {
  const open = usePanels((panels) => panels.customiseOpen);
  const ui = useWorkspaceUi();
  const text = useSettingsText();
  const [box, setBox] = useState<OverlayBox>(() => overlayBox(ui, null, null));

  const close = useCallback(() => setPanels({ customiseOpen: false }), []);
  const remeasure = useCallback(() => {
    const current = useWorkspaceUi.getState();
    setBox(
      overlayBox(current, measuredRight('.sv-left-zone', 'right'), measuredRight('.sv-appbar', 'bottom')),
    );
  }, []);

  useLayoutEffect(() => {
    if (open) remeasure();
  }, [open, ui.left, ui.density, ui.pinned, remeasure]);

  useEffect(() => {
    if (!open) return;
    const timer = window.setTimeout(remeasure, REMEASURE_AFTER_OPEN_MS);
    window.addEventListener('resize', remeasure);
    const leftZone = document.querySelector('.sv-left-zone');
    const observer = typeof ResizeObserver === 'undefined' ? null : new ResizeObserver(remeasure);
    if (leftZone) observer?.observe(leftZone);
    return () => {
      window.clearTimeout(timer);
      window.removeEventListener('resize', remeasure);
      observer?.disconnect();
    };
  }, [open, remeasure]);

  const set = (patch: Partial<WorkspaceUi>) => setUi(patch);

  return (
    <RadixDialog.Root open={open} onOpenChange={(next) => !next && close()}>
      <RadixDialog.Portal>
        <RadixDialog.Overlay className="sv-customise-backdrop" style={{ left: box.left - 12 }} />
        <RadixDialog.Content
          className="sv-customise"
          style={{ left: box.left, top: box.top, bottom: box.bottom }}
          aria-describedby={undefined}
          onEscapeKeyDown={keepDialogForInside}
          data-testid="customise-overlay"
          data-sv-no-translate
        >
          <header className="tw-flex tw-items-center tw-justify-between tw-gap-2 tw-border-b tw-border-sea-700 tw-px-4 tw-py-3">
            <RadixDialog.Title className="tw-text-base tw-font-semibold">
              {text('customiseTitle')}
            </RadixDialog.Title>
            <DialogCloseButton label={text('close')} />
          </header>
          <div className="tw-flex-1 tw-overflow-auto tw-px-4 tw-py-3">
            <h3 className="sv-customise-section">{text('blocks')}</h3>
            <Row
              id="ws-pinned"
              label={text('pinBlocks')}
              hint={text('pinBlocksHint')}
              control={
                <Switch
                  id="ws-pinned"
                  checked={ui.pinned}
                  onCheckedChange={(pinned) => set({ pinned })}
                  aria-describedby="ws-pinned-hint"
                />
              }
            />
            <Row
              id="ws-left"
              label={text('leftDock')}
              hint={text('leftDockHint')}
              control={
                <Segmented
                  aria-label={text('leftDock')}
                  value={ui.left}
                  onChange={(left) => set({ left })}
                  options={[
                    { value: 'full', label: text('leftFull') },
                    { value: 'icons', label: text('leftIcons') },
                    { value: 'hidden', label: text('leftHidden') },
                  ]}
                />
              }
            />
            <Row
              id="ws-right"
              label={text('rightDock')}
              hint={text('rightDockHint')}
              control={
                <Segmented
                  aria-label={text('rightDock')}
                  value={ui.right}
                  onChange={(right) => set({ right })}
                  options={[
                    { value: 'open', label: text('rightOpen') },
                    { value: 'collapsed', label: text('rightCollapsed') },
                  ]}
                />
              }
            />
            <Row
              id="ws-species"
              label={text('speciesBar')}
              control={
                <Switch
                  id="ws-species"
                  checked={ui.speciesBar}
                  onCheckedChange={(speciesBar) => set({ speciesBar })}
                />
              }
            />
            <Row
              id="ws-time"
              label={text('timeBar')}
              control={
                <Switch id="ws-time" checked={ui.timeBar} onCheckedChange={(timeBar) => set({ timeBar })} />
              }
            />
            <Row
              id="ws-tray"
              label={text('tray')}
              hint={text('trayHint')}
              control={
                <Switch
                  id="ws-tray"
                  checked={ui.tray}
                  onCheckedChange={(tray) => set({ tray })}
                  aria-describedby="ws-tray-hint"
                />
              }
            />
            <Row
              id="ws-density"
              label={text('density')}
              control={
                <Segmented
                  aria-label={text('density')}
                  value={ui.density}
                  onChange={(density) => set({ density })}
                  options={[
                    { value: 'compact', label: text('densityCompact') },
                    { value: 'comfortable', label: text('densityComfortable') },
                  ]}
                />
              }
            />
            <h3 className="sv-customise-section">{text('railLayers')}</h3>
            <p className="tw-mb-2 tw-text-xs tw-text-sea-300">{text('railLayersHint')}</p>
            <Button size="sm" onClick={() => setPanels({ customiseOpen: false, layerSettingsOpen: true })}>
              {text('railLayersButton')}
            </Button>
          </div>
          <footer className="tw-flex tw-items-center tw-gap-2 tw-border-t tw-border-sea-700 tw-px-4 tw-py-3">
            <Button
              size="sm"
              variant="primary"
              onClick={() => {
                setPanels({ customiseOpen: false });
                setPresetDialog({ mode: 'save', includeLayout: true });
              }}
            >
              {text('saveAsPreset')}
            </Button>
            <Tooltip content={text('defaultsHint')} side="top">
              <Button size="sm" onClick={resetUi}>
                {text('defaults')}
              </Button>
            </Tooltip>
            <div className="tw-flex-1" />
            <Button size="sm" variant="ghost" onClick={close}>
              {text('close')}
            </Button>
          </footer>
        </RadixDialog.Content>
      </RadixDialog.Portal>
    </RadixDialog.Root>
  );
}
