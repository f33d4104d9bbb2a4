// The box under a conversation: what the person writes, attaches, quotes, edits, sends and stops.
import {
  useEffect,
  useLayoutEffect,
  useRef,
  useState,
  type DragEvent,
  type SyntheticEvent,
  type KeyboardEvent,
} from 'react';
import ArrowUp from 'lucide-react/icons/arrow-up';
import AudioLines from 'lucide-react/icons/audio-lines';
import Files from 'lucide-react/icons/files';
import Paperclip from 'lucide-react/icons/paperclip';
import Square from 'lucide-react/icons/square';
import { Button } from '../../ui/Button.tsx';
import { Tooltip } from '../../ui/Tooltip.tsx';
import type { ChatFilesService } from '../../uploads/chat-files.ts';
import { FilesPanel } from '../../uploads/FilesPanel.tsx';
import type { Uploader } from '../../uploads/upload-list.ts';
import { useUploadList } from '../../uploads/use-upload-list.ts';
import { PASSAGE_QUOTE_LIMIT, quoteText, REPLY_QUOTE_LIMIT, splitQuote } from '../content/index.ts';
import type { ConversationViewModel } from '../use-conversation.ts';
import { subscribeComposer } from '../view/list/composer-bridge.ts';
import { boxEscape, windowEscapeStops } from './composer-keys.ts';
import { keepDraft, readDraft } from './draft-store.ts';
import { FileChips } from './FileChips.tsx';
import { isBotChat, knownBotName } from './recipient.ts';
import { ModelPicker } from './ModelPicker.tsx';
import { ReplyBanner, type ReplyContext } from './ReplyBanner.tsx';
import { usePastedFiles } from './use-pasted-files.ts';
import './composer.css';

/** Props of {@link Composer}. */
export interface ComposerProps {
  readonly conversationId: string;
  readonly view: ConversationViewModel;
  readonly workspaceId?: string | undefined;
  /** The recipient's name; looked up in the loaded crew when not given. */
  readonly recipientName?: string | undefined;
  /** Replaces the page's uploader (tests). */
  readonly uploader?: Uploader | undefined;
  /** Replaces the page's chat-file calls (tests). */
  readonly filesService?: ChatFilesService | undefined;
  /** Voice chat with the recipient, when the conversation offers it. */
  readonly voice?: ComposerVoice | undefined;
}

/** Whether voice chat is on, and the button's way of starting or ending it. */
export interface ComposerVoice {
  readonly on: boolean;
  readonly onVoice: () => void;
}

const MAX_BOX_HEIGHT = 200;

/** The message box with its attachments, quote and edit banners, Send and Stop. */
export function Composer({
  conversationId,
  view,
  workspaceId,
  recipientName,
  uploader,
  filesService,
  voice,
}: ComposerProps) {
  const agentId = isBotChat(conversationId) ? conversationId : undefined;
  const name = recipientName ?? knownBotName(workspaceId, conversationId);
  const [draft, setDraftState] = useState(() => readDraft(conversationId));
  const [reply, setReply] = useState<ReplyContext | undefined>(undefined);
  const [editing, setEditing] = useState(false);
  const [dragging, setDragging] = useState(false);
  const [filesOpen, setFilesOpen] = useState(false);
  const [filesRefresh, setFilesRefresh] = useState(0);
  const { list, files } = useUploadList(agentId, uploader);
  const box = useRef<HTMLTextAreaElement>(null);
  const chooser = useRef<HTMLInputElement>(null);
  const { streaming, stop } = view;

  const setDraft = (text: string): void => {
    setDraftState(text);
    keepDraft(conversationId, text);
  };

  const [shownFor, setShownFor] = useState(conversationId);
  if (shownFor !== conversationId) {
    // Another conversation: its draft, and no quote or edit carried over.
    setShownFor(conversationId);
    setDraftState(readDraft(conversationId));
    setReply(undefined);
    setEditing(false);
  }

  useLayoutEffect(() => {
    const element = box.current;
    if (element !== null) {
      element.style.height = 'auto';
      element.style.height = `${String(Math.min(element.scrollHeight, MAX_BOX_HEIGHT))}px`;
      element.style.overflowY = element.scrollHeight > MAX_BOX_HEIGHT ? 'auto' : 'hidden';
    }
  }, [draft]);

  useEffect(
    () =>
      subscribeComposer((request) => {
        if (request.kind === 'quote') {
          const ask = request.label?.startsWith('Asking about') === true;
          setReply({
            text: request.text,
            label: request.label,
            max: ask ? PASSAGE_QUOTE_LIMIT : REPLY_QUOTE_LIMIT,
          });
          box.current?.focus();
          return;
        }
        const { quote, body } = splitQuote(request.text);
        setDraftState(body);
        keepDraft(conversationId, body);
        setReply(
          quote === ''
            ? undefined
            : { text: quote, label: 'Replying to', max: PASSAGE_QUOTE_LIMIT },
        );
        setEditing(true);
        requestAnimationFrame(() => {
          const element = box.current;
          element?.focus();
          element?.setSelectionRange(body.length, body.length);
        });
      }),
    [conversationId],
  );

  useEffect(() => {
    const onKey = (event: globalThis.KeyboardEvent): void => {
      if (event.key !== 'Escape' || event.defaultPrevented) {
        return;
      }
      const selected = window.getSelection()?.toString() ?? '';
      if (windowEscapeStops(event.target, selected, streaming)) {
        stop();
      }
    };
    window.addEventListener('keydown', onKey);
    return () => {
      window.removeEventListener('keydown', onKey);
    };
  }, [streaming, stop]);

  const add = (chosen: File[]): void => {
    list.add(chosen);
  };
  const onPaste = usePastedFiles(add, box);

  const ready = files.flatMap((e) => (e.status === 'ready' && e.file ? [e.file] : []));
  const uploading = files.some((e) => e.status === 'uploading');
  const canSend = (draft.trim() !== '' || ready.length > 0) && !uploading;

  const cancelEdit = (): void => {
    setDraft('');
    setReply(undefined);
    setEditing(false);
  };

  const send = (): void => {
    if (!canSend) {
      return;
    }
    const text =
      reply !== undefined && draft.trim() !== '' ? quoteText(reply.text, draft, reply.max) : draft;
    const sent = view.send(text, ready.length === 0 ? {} : { files: ready.map((f) => ({ ...f })) });
    if (!sent) {
      return;
    }
    setDraft('');
    list.clear();
    setReply(undefined);
    setEditing(false);
    if (ready.length > 0) {
      setFilesRefresh((n) => n + 1);
    }
  };

  const submit = (event?: SyntheticEvent): void => {
    event?.preventDefault();
    if (streaming) {
      stop();
    } else {
      send();
    }
  };

  const onKeyDown = (event: KeyboardEvent<HTMLTextAreaElement>): void => {
    if (event.key === 'Enter' && !event.shiftKey && !event.nativeEvent.isComposing) {
      event.preventDefault();
      submit();
      return;
    }
    if (event.key === 'Escape') {
      const action = boxEscape({ replying: reply !== undefined, editing, streaming });
      if (action !== 'nothing') {
        event.preventDefault();
      }
      if (action === 'cancel-reply') {
        setReply(undefined);
      } else if (action === 'cancel-edit') {
        cancelEdit();
      } else if (action === 'stop') {
        stop();
      }
    }
  };

  const hasFiles = (event: DragEvent): boolean =>
    agentId !== undefined && [...event.dataTransfer.types].includes('Files');

  return (
    <div className="korvi-composer">
      {filesOpen && agentId !== undefined && (
        <FilesPanel
          agentId={agentId}
          botName={name === '' ? 'your bot' : name}
          refresh={filesRefresh}
          service={filesService}
          onClose={() => {
            setFilesOpen(false);
          }}
        />
      )}
      <ReplyBanner
        reply={reply}
        editing={editing}
        onCancelReply={() => {
          setReply(undefined);
        }}
        onCancelEdit={cancelEdit}
      />
      <FileChips files={files} onRemove={list.remove} />
      <form
        aria-label="Write a message"
        className={`korvi-composer-box${dragging ? ' korvi-composer-dragging' : ''}`}
        onSubmit={submit}
        onDragOver={(event) => {
          if (hasFiles(event)) {
            event.preventDefault();
            setDragging(true);
          }
        }}
        onDragLeave={(event) => {
          if (!event.currentTarget.contains(event.relatedTarget as Node | null)) {
            setDragging(false);
          }
        }}
        onDrop={(event) => {
          setDragging(false);
          if (hasFiles(event)) {
            event.preventDefault();
            add([...event.dataTransfer.files]);
          }
        }}
      >
        {dragging && <p className="korvi-composer-drop">Drop files to attach them</p>}
        <textarea
          ref={box}
          rows={1}
          value={draft}
          aria-label={`Message ${name}`.trim()}
          placeholder={`Message ${name}`.trim()}
          onChange={(event) => {
            setDraft(event.target.value);
          }}
          onKeyDown={onKeyDown}
          onPaste={onPaste}
        />
        <div className="korvi-composer-tools">
          <input
            ref={chooser}
            type="file"
            multiple
            hidden
            aria-hidden
            tabIndex={-1}
            data-testid="composer-file-input"
            onChange={(event) => {
              add([...(event.target.files ?? [])]);
              event.target.value = '';
            }}
          />
          <Tooltip text="Attach files (or drop them on the box)">
            <Button
              variant="ghost"
              aria-label="Attach files"
              disabled={agentId === undefined}
              onClick={() => chooser.current?.click()}
            >
              <Paperclip aria-hidden size={16} />
            </Button>
          </Tooltip>
          {agentId !== undefined && (
            <Button
              variant="ghost"
              aria-label="Files in this chat"
              aria-pressed={filesOpen}
              onClick={() => {
                setFilesOpen((open) => !open);
              }}
            >
              <Files aria-hidden size={16} />
            </Button>
          )}
          {voice !== undefined && (
            <Tooltip text={voice.on ? 'End voice chat' : 'Talk instead of typing'}>
              <Button
                variant="ghost"
                aria-label={voice.on ? 'End voice chat' : 'Start voice chat'}
                aria-pressed={voice.on}
                onClick={voice.onVoice}
              >
                <AudioLines aria-hidden size={16} />
              </Button>
            </Tooltip>
          )}
          <span className="korvi-composer-note">Bots are AI and can make mistakes.</span>
          {workspaceId !== undefined && agentId !== undefined && (
            <ModelPicker workspaceId={workspaceId} agentId={agentId} />
          )}
          {streaming ? (
            <Tooltip text="Stop (Esc)">
              <Button type="submit" variant="primary" aria-label="Stop reply">
                <Square aria-hidden size={14} />
              </Button>
            </Tooltip>
          ) : (
            <Button type="submit" variant="primary" aria-label="Send" disabled={!canSend}>
              <ArrowUp aria-hidden size={16} />
            </Button>
          )}
        </div>
      </form>
    </div>
  );
}
