// The stored conversations over the chat tab: searched as the user types, grouped by
// day, opened, renamed in place and deleted after a confirmation.
import { Check, SquarePen, X } from 'lucide-react';
import { useEffect, useRef, useState, type KeyboardEvent } from 'react';

import { Input, SearchInput } from '../ui/Input';
import { LOCALE_TAG_OF, type Language } from '../i18n/locale';
import { ConfirmPopover } from '../ui/ConfirmPopover';
import { DeleteIcon, EditIcon } from '../ui/icons';
import { EmptyState } from '../ui/EmptyState';
import { IconButton } from '../ui/IconButton';
import { Spinner } from '../ui/Spinner';
import { cn } from '../ui/cn';
import * as api from './assistantApi';
import type { ConversationSummary } from './assistantApi';
import { assistantText, type AssistantTextKey } from './assistantTexts';
import { groupConversations, previewText } from './conversationGroups';

export const SEARCH_DEBOUNCE_MS = 220;
export const TITLE_MAX = 80;

export interface ConversationListProps {
  language: Language;
  currentId: string | null;
  refresh: number;
  onOpen: (id: string) => void;
  onNew: () => void;
  // Deletes the conversation (the panel stops its running answer first); rejects with
  // the failure.
  onDelete: (id: string) => Promise<unknown>;
  onClose: () => void;
  onError: (error: unknown) => void;
  list?: (query: string | null) => Promise<ConversationSummary[]>;
}

// The list for the search text: at once when the box is empty, else after a pause in the
// typing; an answer to an older search is dropped.
function useConversations(
  search: string,
  refresh: number,
  list: (query: string | null) => Promise<ConversationSummary[]>,
  onError: (error: unknown) => void,
) {
  const [loaded, setLoaded] = useState<ConversationSummary[] | null>(null);
  const [reloads, setReloads] = useState(0);
  const failed = useRef(onError);
  failed.current = onError;
  useEffect(() => {
    let current = true;
    const query = search.trim() || null;
    const load = () => {
      list(query).then(
        (answer) => current && setLoaded(answer),
        (error) => current && failed.current(error),
      );
    };
    if (search === '') {
      load();
      return () => {
        current = false;
      };
    }
    const timer = window.setTimeout(load, SEARCH_DEBOUNCE_MS);
    return () => {
      current = false;
      window.clearTimeout(timer);
    };
  }, [search, refresh, reloads, list]);
  return { loaded, reload: () => setReloads((count) => count + 1) };
}

function when(updatedAt: string, language: Language): string {
  const at = new Date(updatedAt);
  if (Number.isNaN(at.getTime())) return '';
  return at.toLocaleString(LOCALE_TAG_OF[language], {
    day: '2-digit',
    month: '2-digit',
    hour: '2-digit',
    minute: '2-digit',
  });
}

export function ConversationList({
  language,
  currentId,
  refresh,
  onOpen,
  onNew,
  onDelete,
  onClose,
  onError,
  list = api.listChats,
}: ConversationListProps) {
  const [search, setSearch] = useState('');
  const [renaming, setRenaming] = useState<{ id: string; title: string } | null>(null);
  const { loaded, reload } = useConversations(search, refresh, list, onError);
  const text = (key: AssistantTextKey, values?: Record<string, string>) =>
    assistantText(key, language, values);

  const saveTitle = async () => {
    if (!renaming || !renaming.title.trim()) return;
    try {
      await api.renameChat(renaming.id, renaming.title);
      setRenaming(null);
      reload();
    } catch (error) {
      onError(error);
    }
  };
  const renameKeys = (event: KeyboardEvent<HTMLInputElement>) => {
    if (event.nativeEvent.isComposing) return;
    if (event.key === 'Enter') {
      event.preventDefault();
      void saveTitle();
    } else if (event.key === 'Escape') {
      event.preventDefault();
      event.stopPropagation();
      setRenaming(null);
    }
  };
  const remove = async (item: ConversationSummary) => {
    try {
      await onDelete(item.id);
      reload();
    } catch (error) {
      onError(error);
    }
  };

  return (
    <div className="sv-as-history" role="dialog" aria-label={text('history')} data-testid="assistant-history">
      <div className="sv-as-history-head">
        <h3>{text('history')}</h3>
        <IconButton label={text('newChat')} icon={<SquarePen size={15} aria-hidden />} onClick={onNew} />
        <IconButton label={text('close')} icon={<X size={15} aria-hidden />} onClick={onClose} />
      </div>
      <div className="sv-as-search">
        <SearchInput
          autoFocus
          value={search}
          onValueChange={setSearch}
          label={text('searchChats')}
          data-testid="history-search"
        />
      </div>
      {loaded === null ? (
        <div className="sv-as-history-loading">
          <Spinner />
        </div>
      ) : loaded.length === 0 ? (
        <EmptyState title={text('noChats')} />
      ) : (
        <div className="sv-as-history-groups">
          {groupConversations(loaded, new Date()).map((group) => (
            <section key={group.key}>
              <h4>{text(group.key)}</h4>
              <ul>
                {group.items.map((item) => {
                  const preview = previewText(item.preview);
                  const editing = renaming?.id === item.id;
                  return (
                    <li
                      key={item.id}
                      className={cn('sv-as-history-item', item.id === currentId && 'is-active')}
                      data-conversation-id={item.id}
                    >
                      {editing ? (
                        <div className="sv-as-rename">
                          <Input
                            size="md"
                            autoFocus
                            maxLength={TITLE_MAX}
                            value={renaming.title}
                            aria-label={text('rename')}
                            onChange={(event) => setRenaming({ id: item.id, title: event.target.value })}
                            onKeyDown={renameKeys}
                            data-testid="history-rename-input"
                          />
                          <IconButton
                            label={text('rename')}
                            icon={<Check size={14} aria-hidden />}
                            onClick={() => void saveTitle()}
                          />
                        </div>
                      ) : (
                        <>
                          <button
                            type="button"
                            className="sv-as-history-open"
                            aria-current={item.id === currentId || undefined}
                            onClick={() => onOpen(item.id)}
                          >
                            <span className="sv-as-history-title">{item.title || text('untitled')}</span>
                            <span className="sv-as-history-when">
                              {when(item.updatedAt, language)} ·{' '}
                              {text('messagesCount', { n: String(item.messageCount) })}
                            </span>
                            {preview && <span className="sv-as-history-preview">{preview}</span>}
                          </button>
                          <IconButton
                            label={text('rename')}
                            icon={<EditIcon />}
                            onClick={() => setRenaming({ id: item.id, title: item.title })}
                            data-testid="history-rename"
                          />
                          <ConfirmPopover
                            title={text('deleteChat')}
                            description={item.title || text('untitled')}
                            confirmText={text('delete')}
                            cancelText={text('cancel')}
                            danger
                            onConfirm={() => void remove(item)}
                          >
                            <IconButton
                              label={text('delete')}
                              icon={<DeleteIcon />}
                              data-testid="history-delete"
                            />
                          </ConfirmPopover>
                        </>
                      )}
                    </li>
                  );
                })}
              </ul>
            </section>
          ))}
        </div>
      )}
    </div>
  );
}
