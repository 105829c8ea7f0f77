// The rail settings dialog: the layer mode, then the Weather, Fish species and the
// extensions' tabs; it opens on the Weather tab every time.
import { useState } from 'react';
import { useIntl } from 'react-intl';

import { Button } from '../../../ui/Button';
import { ConfirmPopover } from '../../../ui/ConfirmPopover';
import { Dialog } from '../../../ui/Dialog';
import { Tab, TabList, TabPanel, Tabs } from '../../../ui/Tabs';
import { LayerModeSwitch } from '../LayerModeSwitch';
import { useRailExtensions } from '../railExtensions';
import { useLayerRailStore } from '../railStore';
import { FishSettingsTab } from './FishSettingsTab';
import { WeatherSettingsTab } from './WeatherSettingsTab';

export function RailSettingsDialog() {
  const open = useLayerRailStore((s) => s.settingsOpen);
  const close = useLayerRailStore((s) => s.closeSettings);
  const intl = useIntl();
  const text = (id: string) => intl.formatMessage({ id });
  return (
    <Dialog
      open={open}
      onOpenChange={(next) => !next && close()}
      title={text('map.layerRail.customise')}
      width={560}
      className="pl-rail-settings"
      footer={
        <>
          <ConfirmPopover
            title={text('map.layerRail.restoreConfirm')}
            confirmText={text('map.layerRail.restore')}
            cancelText={text('map.layerRail.cancel')}
            side="top"
            onConfirm={() => useLayerRailStore.getState().restoreDefaults()}
          >
            <Button variant="ghost">{text('map.layerRail.restore')}</Button>
          </ConfirmPopover>
          <Button variant="primary" onClick={close}>
            {text('map.layerRail.done')}
          </Button>
        </>
      }
    >
      {/* A new body on every opening: the Weather tab and an empty search. */}
      {open && <SettingsBody />}
    </Dialog>
  );
}

function SettingsBody() {
  const intl = useIntl();
  const extensions = useRailExtensions();
  const mode = useLayerRailStore((s) => s.layerMode);
  const [tab, setTab] = useState('weather');
  const tabs = [
    {
      key: 'weather',
      label: intl.formatMessage({ id: 'map.layerRail.tabWeather' }) as React.ReactNode,
      Pane: WeatherSettingsTab,
    },
    {
      key: 'fish',
      label: intl.formatMessage({ id: 'map.layerRail.tabFish' }) as React.ReactNode,
      Pane: FishSettingsTab,
    },
    ...extensions.flatMap(({ id, settingsTab }) =>
      settingsTab ? [{ key: `host:${id}`, label: <settingsTab.Label />, Pane: settingsTab.Pane }] : [],
    ),
  ];
  const current = tabs.find((t) => t.key === tab) ?? tabs[0];
  const Pane = current.Pane;
  return (
    <Tabs value={current.key} onValueChange={setTab}>
      <section className="pl-settings-mode">
        <h3>{intl.formatMessage({ id: 'map.layerMode.label' })}</h3>
        <LayerModeSwitch withTooltip={false} />
        <p className="pl-pin-hint">{intl.formatMessage({ id: `map.layerMode.${mode}Hint` })}</p>
      </section>
      <TabList className="pl-settings-tabs">
        {tabs.map((t) => (
          <Tab key={t.key} value={t.key} data-tab={t.key} className="pl-settings-tab-button">
            {t.label}
          </Tab>
        ))}
      </TabList>
      <TabPanel value={current.key}>
        <Pane />
      </TabPanel>
    </Tabs>
  );
}
