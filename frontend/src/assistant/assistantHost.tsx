// The assistant's side of the workspace, alive while the workspace shows, whether or not
// the panel does: the start-up loads, the event stream, the status and own-vessel checks
// while the panel is active, Ctrl/Cmd + J, the chart's hand-offs, the saved spots on the
// chart and the launcher in the application bar.
import maplibregl, { type Map as MapLibreMap } from 'maplibre-gl';
import { Sparkles } from 'lucide-react';
import { useEffect, useState, useSyncExternalStore } from 'react';
import { createPortal } from 'react-dom';

import { useLanguage, useUiTag } from '../i18n/LocaleProvider';
import { currentUiTag, languageOf, type Language } from '../i18n/locale';
import { subscribeCurrentMap } from '../map/currentMap';
import { isInsideApp } from '../native/bridge';
import { toggleAssistantPanel } from '../workspace/assistantToggle';
import { useWorkspaceUi } from '../workspace/workspaceUi';
import { assistantChat } from './assistantChat';
import { browserKeyStore } from './keyStore';
import { refreshConnection } from './assistantConnection';
import { assistantText } from './assistantTexts';
import { listenForAsks } from './askEvent';
import { restoreShownCard } from './cardOverlay';
import { clearPin, setPin } from './mapPins';
import { reopenLastConversation } from './panelActions';
import { requestComposerFocus, usePanelUi } from './panelUi';
import { reloadOwnPosition, reloadSpots, useSpotBook } from './spots/spotBook';
import { bindSpotClicks, renderSpotLayers, spotLayersMissing } from './spots/spotLayers';
import { spotPopupContent } from './spots/spotPopup';
import { LoadingIcon } from '../ui/icons';

const OLD_HISTORY_KEY = 'sv-assistant-chat-v1';
export const OWN_POLL_MS = 15_000;
const CHAT_FOCUS_MS = 50;

function subscribeSheet(callback: () => void): () => void {
  const observer = new MutationObserver(callback);
  observer.observe(document.documentElement, { attributes: true, attributeFilter: ['data-ws-right-sheet'] });
  return () => observer.disconnect();
}

// Active: the right zone shows the assistant's tab, docked beside the chart.
export function useAssistantActive(): boolean {
  const ui = useWorkspaceUi();
  const sheet = useSyncExternalStore(subscribeSheet, () =>
    document.documentElement.getAttribute('data-ws-right-sheet'),
  );
  return ui.right === 'open' && ui.rightTab === 'ai' && sheet !== 'on';
}

// True for Ctrl + J or Cmd + J, in either letter case.
export function isAssistantShortcut(event: KeyboardEvent): boolean {
  return (event.ctrlKey || event.metaKey) && !event.altKey && event.key.toLowerCase() === 'j';
}

function useSpotsOnChart(): void {
  const spots = useSpotBook((book) => book.spots);
  const [map, setMap] = useState<MapLibreMap | null>(null);
  useEffect(() => subscribeCurrentMap(setMap), []);
  useEffect(() => {
    if (!map) return;
    const draw = () => {
      if (spotLayersMissing(map)) renderSpotLayers(map, useSpotBook.getState().spots);
      restoreShownCard(map);
    };
    draw();
    map.on('styledata', draw);
    let popup: maplibregl.Popup | null = null;
    const unbind = bindSpotClicks(map, (id, at) => {
      const spot = useSpotBook.getState().spots.find((candidate) => candidate.id === id);
      if (!spot) return;
      popup?.remove();
      popup = new maplibregl.Popup({ offset: 12, closeButton: true, className: 'sv-as-popup-wrap' })
        .setLngLat([at.lng, at.lat])
        .setDOMContent(spotPopupContent(spot, languageOf(currentUiTag())))
        .addTo(map);
    });
    return () => {
      map.off('styledata', draw);
      unbind();
      popup?.remove();
    };
  }, [map]);
  useEffect(() => {
    if (map) renderSpotLayers(map, spots);
  }, [map, spots]);
}

// The "picked" pin stays on the picked point, on whichever chart is current.
function usePickedPin(language: Language): void {
  const picked = usePanelUi((ui) => ui.picked);
  const [map, setMap] = useState<MapLibreMap | null>(null);
  useEffect(() => subscribeCurrentMap(setMap), []);
  useEffect(() => {
    if (!map || !picked) return;
    setPin(map, 'picked', picked[0], picked[1], assistantText('pickedPoint', language));
    return () => clearPin('picked');
  }, [map, picked, language]);
}

export function useAssistantHost(): void {
  const tag = useUiTag();
  const active = useAssistantActive();
  const tab = usePanelUi((ui) => ui.tab);

  useEffect(() => {
    const subscription = assistantChat.listen();
    if (isInsideApp()) {
      browserKeyStore.remove(OLD_HISTORY_KEY);
      void reloadSpots();
      void reloadOwnPosition();
      void reopenLastConversation();
    }
    return () => void subscription.then((stop) => stop());
  }, []);

  useEffect(() => {
    if (!active) return;
    usePanelUi.setState({ unseen: 0 });
    void refreshConnection(tag);
    void reloadOwnPosition();
    const timer = window.setInterval(() => void reloadOwnPosition(), OWN_POLL_MS);
    return () => window.clearInterval(timer);
  }, [active, tag]);

  useEffect(() => {
    if (!active || tab !== 'chat') return;
    const timer = window.setTimeout(requestComposerFocus, CHAT_FOCUS_MS);
    return () => window.clearTimeout(timer);
  }, [active, tab]);

  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      if (!isAssistantShortcut(event)) return;
      event.preventDefault();
      toggleAssistantPanel();
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, []);

  useEffect(() => listenForAsks(), []);
  useSpotsOnChart();
  usePickedPin(languageOf(tag));
}

// The application bar's button: the assistant's name, a spinner while it answers and
// the count of proposals that arrived out of sight.
export function AssistantLauncher() {
  const language = useLanguage();
  const running = assistantChat.useChat((state) => state.running);
  const unseen = usePanelUi((ui) => ui.unseen);
  const active = useAssistantActive();
  const [slot, setSlot] = useState<HTMLElement | null>(null);
  useEffect(() => setSlot(document.getElementById('sv-appbar-assistant')), []);
  if (!slot) return null;
  return createPortal(
    <button
      type="button"
      className="sv-as-launcher"
      title={assistantText('launchTitle', language)}
      aria-pressed={active}
      onClick={toggleAssistantPanel}
      data-testid="assistant-launcher"
    >
      {running ? <LoadingIcon className="tw-text-[15px]" /> : <Sparkles size={15} aria-hidden />}
      <span>{assistantText('launch', language)}</span>
      {!active && unseen > 0 && (
        <span
          className="sv-as-unseen"
          aria-label={assistantText('unseenProposals', language, { n: String(unseen) })}
        >
          {unseen}
        </span>
      )}
    </button>,
    slot,
  );
}
