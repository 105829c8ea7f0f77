import { ChevronLeft, ChevronRight, Fish, Layers, PanelLeftOpen, Sparkles } from 'lucide-react';
import { useEffect, useRef, type ReactNode } from 'react';
import { useIntl } from 'react-intl';

import { AisDrawer } from '../ais/AisDrawer';
import { useAisHost } from '../ais/useAisHost';
import { loadOnce, useLoaded } from '../app/lazyChunk';
import { AssistantLauncher, useAssistantHost } from '../assistant/assistantHost';
import { AssistantPanel } from '../assistant/AssistantPanel';
import { useGuideHandover } from '../guide/handover';
import { MapView } from '../map/MapView';
import { installOceanRailExtension } from '../map/rail/oceanExtension';
import { RailSettingsDialog } from '../map/rail/settings/RailSettingsDialog';
import { CustomiseOverlay } from '../settings/CustomiseOverlay';
import { Badge } from '../ui/Badge';
import { IconButton } from '../ui/IconButton';
import { notify } from '../ui/notify';
import { Tab, TabList, TabPanel, Tabs } from '../ui/Tabs';
import { AppBar } from './AppBar';
import { toggleAssistantPanel } from './assistantToggle';
import { useWorkspaceCounts } from './counts';
import { startDockedLayout } from './dockedLayout';
import { DockedOcean, OceanDockSlot } from './DockedOcean';
import { NavTabs } from './NavTabs';
import { followRailSettings, setPanels, usePanels } from './panels';
import { shellText, useShellText } from './shellTexts';
import { keepWorkAcrossRestart } from './restartKeeper';
import { StatusBar } from './StatusBar';
import { pressF1 } from './tabs';
import { captureZoneSourceLinks } from './zoneSourceLinks';
import { useWeatherTranslation } from './weather/useWeatherTranslation';
import { setUi, useWorkspaceUi } from './workspaceUi';
import { startSuggestionRules } from './suggestions/ruleEngine';
import { SuggestionTray } from './suggestions/SuggestionTray';
import { PresetDialog } from './presets/PresetDialog';
import { PresetPicker } from './presets/PresetPicker';
import { installWorkspace } from './setup/installWorkspace';
// The guide's look comes with the page, not with the guide's chunk: the chunk loader asks
// for a style sheet only once, so one that failed to load would leave every later opening
// of the guide without its look.
import '../guide/guide.css';

// The guide and its articles load the first time it opens. Where they did not load, the
// guide closes again and a notice says so (a panel that only vanished would read as a
// key that does nothing); opening it once more loads them again.
const loadGuide = loadOnce(() => import('../guide/GuideDialog').then((module) => module.GuideDialog));

const GUIDE_FAILED_NOTICE = 'guide-load-failed';
const GUIDE_FAILED_SECONDS = 6;

function guideFailed(error: unknown) {
  console.warn('[guide] the guide did not load:', error);
  setPanels({ guideOpen: false });
  notify.open({
    key: GUIDE_FAILED_NOTICE,
    type: 'error',
    content: (language) => shellText('guideLoadFailed', language),
    duration: GUIDE_FAILED_SECONDS,
  });
}

function Guide() {
  const GuideDialog = useLoaded(loadGuide, guideFailed);
  // Loaded after all: the notice of the last failure no longer holds.
  useEffect(() => {
    if (GuideDialog) notify.destroy(GUIDE_FAILED_NOTICE);
  }, [GuideDialog]);
  return GuideDialog && <GuideDialog open onOpenChange={(open) => setPanels({ guideOpen: open })} />;
}

// Icon-only buttons of the left zone name themselves after this delay.
const ICON_TOOLTIP_DELAY_MS = 260;

function LeftZone() {
  const left = useWorkspaceUi((ui) => ui.left);
  const intl = useIntl();
  const text = useShellText();
  const title = intl.formatMessage({ id: 'map.layerRail.title', defaultMessage: 'Layers' });
  if (left === 'hidden') {
    return (
      <div className="sv-left-handle">
        <IconButton
          label={text('showLeft')}
          icon={<PanelLeftOpen size={16} aria-hidden />}
          tooltipSide="right"
          onClick={() => setUi({ left: 'full' })}
        />
      </div>
    );
  }
  if (left === 'icons') {
    return (
      <aside className="sv-left-zone is-icons" aria-label={title}>
        <PresetPicker />
        <IconButton
          label={title}
          icon={<Layers size={18} aria-hidden />}
          tooltipSide="right"
          tooltipDelay={ICON_TOOLTIP_DELAY_MS}
          onClick={() => setUi({ left: 'full' })}
        />
      </aside>
    );
  }
  return (
    <aside className="sv-left-zone" aria-label={title}>
      <PresetPicker />
    </aside>
  );
}

function RightZone() {
  const { right, rightTab } = useWorkspaceUi();
  const layers = useWorkspaceCounts((counts) => counts.visibleOceanLayers);
  const text = useShellText();
  if (right === 'collapsed') {
    return (
      <aside
        className="sv-right-zone is-collapsed"
        aria-label={`${text('activeLayers')} · ${text('assistant')}`}
      >
        <IconButton
          label={text('openRight')}
          icon={<ChevronLeft size={16} aria-hidden />}
          tooltipSide="left"
          onClick={() => setUi({ right: 'open' })}
        />
        <IconButton
          label={`${text('activeLayers')} (${layers})`}
          icon={<Layers size={16} aria-hidden />}
          tooltipSide="left"
          onClick={() => setUi({ right: 'open', rightTab: 'layers' })}
        />
        <IconButton
          label={text('assistant')}
          icon={<Sparkles size={16} aria-hidden />}
          tooltipSide="left"
          onClick={toggleAssistantPanel}
        />
      </aside>
    );
  }
  return (
    <aside className="sv-right-zone">
      {/* Tabs, list and panel lay out as if they were the zone's own children. */}
      <Tabs value={rightTab} onValueChange={(tab) => setUi({ rightTab: tab })} className="tw-contents">
        <TabList className="sv-right-tabs" aria-label={text('rightZone')}>
          <Tab value="layers" className="sv-right-tab" data-right-tab="layers">
            <span className="sv-right-tab-label">{text('activeLayers')}</span>
            <Badge>{layers}</Badge>
          </Tab>
          <Tab value="ai" className="sv-right-tab" data-right-tab="ai">
            <span className="sv-right-tab-label">{text('assistant')}</span>
          </Tab>
          <IconButton
            label={text('collapseRight')}
            icon={<ChevronRight size={16} aria-hidden />}
            tooltipSide="left"
            onClick={() => setUi({ right: 'collapsed' })}
          />
        </TabList>
        <TabPanel value={rightTab} className="tw-contents">
          {rightTab === 'layers' ? <OceanDockSlot /> : <AssistantPanel />}
        </TabPanel>
      </Tabs>
    </aside>
  );
}

function SpeciesToggle() {
  const speciesBar = useWorkspaceUi((ui) => ui.speciesBar);
  const count = useWorkspaceCounts((counts) => counts.activeSpecies);
  const text = useShellText();
  return (
    <button
      type="button"
      className="sv-species-toggle"
      aria-pressed={speciesBar}
      onClick={() => setUi({ speciesBar: !speciesBar })}
    >
      <Fish size={14} aria-hidden />
      {text('speciesBar')}
      <Badge aria-label={`${count} ${text('activeSpecies')}`}>{count}</Badge>
    </button>
  );
}

// The panels the tabs open; each belongs to a later part of the page.
function TabPanels() {
  const panels = usePanels();
  const text = useShellText();
  return (
    <>
      <AisDrawer title={text('aisZone')} />
      {panels.guideOpen && <Guide />}
      <RailSettingsDialog />
    </>
  );
}

// The frame around the map: app bar, navigation tabs, the zones of the workspace and
// the status bar. `banner` floats above the chart (the maker's announcements).
export function WorkspaceShell({ account, banner }: { account?: ReactNode; banner?: ReactNode }) {
  const mapArea = useRef<HTMLDivElement>(null);

  useWeatherTranslation();
  useAssistantHost();
  useGuideHandover();
  useAisHost();
  useEffect(() => startDockedLayout(), []);
  useEffect(() => installOceanRailExtension(), []);
  useEffect(() => installWorkspace(), []);
  useEffect(() => startSuggestionRules(), []);
  useEffect(() => followRailSettings(), []);
  useEffect(() => keepWorkAcrossRestart((language) => shellText('pageRestarted', language)), []);
  useEffect(() => (mapArea.current ? captureZoneSourceLinks(mapArea.current) : undefined), []);
  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      if (event.key !== 'F1') return;
      event.preventDefault();
      setPanels(pressF1(usePanels.getState()));
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, []);

  return (
    <div className="sv-shell">
      <AppBar navigation={<NavTabs />} workspace account={account} />
      <div className="sv-workspace">
        <LeftZone />
        <main className="sv-map-area" ref={mapArea}>
          <div className="sv-top-zone">
            <SpeciesToggle />
          </div>
          <MapView />
          <DockedOcean />
          {banner}
          <div className="sv-tray-host">
            <SuggestionTray />
          </div>
          <div className="sv-bottom-zone" />
          <TabPanels />
          <PresetDialog />
        </main>
        <RightZone />
      </div>
      <StatusBar />
      <CustomiseOverlay />
      <AssistantLauncher />
    </div>
  );
}
