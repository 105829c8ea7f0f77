// The assistant's panel in the workspace's right zone: a header with the conversation's
// title and the assistant's state, the own vessel's line, the chat and spots tabs, the
// conversation list and the connection dialog.
import { History, Maximize2, Minimize2, Settings, SquarePen, X } from 'lucide-react';
import { useEffect } from 'react';

import { useLanguage, useUiTag } from '../i18n/LocaleProvider';
import { IconButton } from '../ui/IconButton';
import { Tab, TabList, TabPanel, Tabs } from '../ui/Tabs';
import { setUi } from '../workspace/workspaceUi';
import { assistantChat } from './assistantChat';
import { assistantReady, openConnectionCheck, refreshConnection, useConnection } from './assistantConnection';
import { assistantText, type AssistantTextKey } from './assistantTexts';
import { ChatTab } from './ChatTab';
import { ConnectionDialog } from './ConnectionDialog';
import { ConversationList } from './ConversationList';
import { showFailure } from './failureNotice';
import { OwnVesselLine } from './OwnVesselLine';
import { openConversation, sendQuestion, startNewConversation } from './panelActions';
import { setWide, usePanelUi } from './panelUi';
import { useSpotBook } from './spots/spotBook';
import { SpotsTab } from './spots/SpotsTab';
import { runningStatus } from './transcriptView';
import './assistant.css';

export function AssistantPanel() {
  const language = useLanguage();
  const tag = useUiTag();
  const { title, messages, running, conversationId, historyRefresh } = assistantChat.useChat();
  const { tab, wide, historyOpen, picked } = usePanelUi();
  const connection = useConnection();
  const spotCount = useSpotBook((book) => book.spots.length);
  const text = (key: AssistantTextKey, values?: Record<string, string>) =>
    assistantText(key, language, values);
  const pending = messages.find((message) => message.pending);

  // The wide flag also widens the right zone, through the root's attribute.
  useEffect(() => {
    document.documentElement.dataset.wsAiWide = wide ? 'on' : 'off';
  }, [wide]);
  useEffect(() => () => void delete document.documentElement.dataset.wsAiWide, []);

  const statusLine = pending
    ? runningStatus(pending.parts, language)
    : connection.status?.model
      ? text('connReady')
      : text('notConfigured');

  return (
    <section
      id="sv-assistant-panel"
      className={wide ? 'sv-as-panel sv-ai-panel wide' : 'sv-as-panel sv-ai-panel'}
      lang={language}
      aria-label={text('panelLabel')}
      data-testid="assistant-panel"
    >
      <header className="sv-ai-header">
        <div className="sv-ai-heading">
          <h2 className="sv-zone-title" data-testid="assistant-conversation-title">
            {tab === 'chat' && title ? title : text('title')}
          </h2>
          <p className="sv-ai-conversation" role="status">
            {statusLine}
          </p>
        </div>
        <IconButton
          label={text('history')}
          icon={<History size={16} aria-hidden />}
          tooltipSide="bottom"
          active={historyOpen}
          onClick={() => usePanelUi.setState({ historyOpen: !historyOpen, tab: 'chat' })}
          data-testid="assistant-history-toggle"
        />
        <IconButton
          label={text('newChat')}
          icon={<SquarePen size={16} aria-hidden />}
          tooltipSide="bottom"
          disabled={running || (messages.length === 0 && conversationId === null)}
          onClick={startNewConversation}
          data-testid="assistant-new"
        />
        <IconButton
          label={text(wide ? 'collapse' : 'expand')}
          icon={wide ? <Minimize2 size={16} aria-hidden /> : <Maximize2 size={16} aria-hidden />}
          tooltipSide="bottom"
          onClick={() => setWide(!wide)}
        />
        <IconButton
          label={text('settings')}
          icon={<Settings size={16} aria-hidden />}
          tooltipSide="bottom"
          onClick={() => openConnectionCheck(tag)}
          data-testid="assistant-settings"
        />
        <IconButton
          label={text('close')}
          icon={<X size={16} aria-hidden />}
          tooltipSide="left"
          onClick={() => setUi({ rightTab: 'layers' })}
        />
      </header>
      {/* Tabs and panel lay out as if they were the panel's own children. */}
      <Tabs
        value={tab}
        onValueChange={(next) =>
          usePanelUi.setState(next === 'spots' ? { tab: next, historyOpen: false } : { tab: next })
        }
        className="tw-contents"
      >
        <div className="sv-as-subheader">
          <OwnVesselLine language={language} />
          <TabList className="sv-as-tabs">
            <Tab value="chat" className="" data-testid="assistant-tab-chat">
              {text('tabChat')}
            </Tab>
            <Tab value="spots" className="" data-testid="assistant-tab-spots">
              {text('tabSpots', { count: String(spotCount) })}
            </Tab>
          </TabList>
        </div>
        <div className="sv-as-body">
          <TabPanel value={tab} className="tw-contents">
            {tab === 'chat' ? (
              <ChatTab language={language} visible />
            ) : (
              <SpotsTab
                language={language}
                picked={picked}
                canAsk={!running && assistantReady(connection.status)}
                onAsk={(spot) => {
                  usePanelUi.setState({ tab: 'chat' });
                  void sendQuestion(text('askAboutPrompt', { name: spot.name, id: String(spot.id) }), false);
                }}
              />
            )}
          </TabPanel>
          {historyOpen && tab === 'chat' && (
            <ConversationList
              language={language}
              currentId={conversationId}
              refresh={historyRefresh}
              onOpen={(id) => void openConversation(id)}
              onNew={startNewConversation}
              onDelete={(id) => assistantChat.remove(id)}
              onClose={() => usePanelUi.setState({ historyOpen: false })}
              onError={showFailure}
            />
          )}
        </div>
      </Tabs>
      <ConnectionDialog
        open={connection.dialogOpen}
        language={language}
        tag={tag}
        status={connection.status}
        session={connection.session}
        checking={connection.checking}
        onClose={() => useConnection.setState({ dialogOpen: false })}
        onRecheck={() => void refreshConnection(tag)}
        onSession={(session) => {
          useConnection.setState({ session });
          void refreshConnection(tag);
        }}
      />
    </section>
  );
}
