import { useCallback, useMemo, useRef } from 'react';
import { takeOverBotTab } from '../computers/beside-store.ts';
import { ChatPreview } from '../computers/ChatPreview.tsx';
import { GROUP_PREFIX, ROUTINE_PREFIX } from '../live/addressing.ts';
import { Button } from '../ui/Button.tsx';
import { ChatLimitNotice, ChatUsageMeter, type UsageDestination } from '../usage/ChatUsage.tsx';
import { classifyLimit } from '../usage/rules.ts';
import { Composer, type ComposerVoice } from './composer/Composer.tsx';
import { ConversationHeader, headerExpression } from './ConversationHeader.tsx';
import type { ConversationHub } from './hub/hub.ts';
import type { ChatMessage } from './hub/records.ts';
import type { Decision, InputResult } from '../live/frames.ts';
import { conversationHub } from './hubs.ts';
import { useConversationSummary } from './summary.ts';
import { useConversation } from './use-conversation.ts';
import { errorSentence } from './view/error-line.ts';
import { latestBrowserReply } from './view/list/browser-reply.ts';
import { dayLabel, displayRows, type DisplayRow } from './view/list/day-label.ts';
import { ChatSkeleton, EmptyChat } from './view/list/EmptyStates.tsx';
import { MessageList } from './view/list/MessageList.tsx';
import { SelectionToolbar } from './view/list/SelectionToolbar.tsx';
import { useConversationBot } from './view/list/use-conversation-bot.ts';
import { useToday } from './view/list/use-today.ts';
import { MessageItem } from './view/MessageItem.tsx';
import { TalkOverlay } from './view/message/TalkOverlay.tsx';
import './view/conversation-view.css';
import './view/list/list.css';

/** Props of {@link ConversationView}. */
export interface ConversationViewProps {
  readonly workspaceId: string;
  /** A bot id, `group:` + group id or `routine:` + routine id. */
  readonly conversationId: string;
  /** The hub to use in place of the page's own (tests). */
  readonly hub?: ConversationHub;
  /** Mount every message instead of those in sight (for comparison in benchmarks). */
  readonly windowed?: boolean;
  /** Opens the bot's profile and memory, from the name in the chat's header. */
  readonly onOpenProfile?: () => void;
  /** Opens a settings page, from the usage meter and the limit notice. */
  readonly onOpenSettings?: (page: UsageDestination) => void;
  /** Voice chat with the bot, offered by the composer's voice button. */
  readonly voice?: ComposerVoice;
}

/** The conversation with a bot: its messages, the live reply and the message field. */
export default function ConversationView({
  workspaceId,
  conversationId,
  hub,
  windowed = true,
  onOpenProfile,
  onOpenSettings,
  voice,
}: ConversationViewProps) {
  const view = useConversation(conversationId, hub);
  const summary = useConversationSummary(conversationId, hub ?? conversationHub());
  const { crew, bot } = useConversationBot(workspaceId, conversationId);
  const today = useToday();
  const rows = useMemo(() => displayRows(view.messages, today), [view.messages, today]);
  const area = useRef<HTMLDivElement>(null);

  // Rows are memoised, so what they are drawn with keeps its identity while a reply streams.
  const theHub = hub ?? conversationHub();
  const onAnswer = useCallback(
    (turnId: string, callId: string, decision: Decision) => {
      theHub.answer(conversationId, turnId, callId, decision);
    },
    [theHub, conversationId],
  );
  const onAnswerInput = useCallback(
    (turnId: string, callId: string, result: InputResult | undefined) => {
      theHub.answerInput(conversationId, turnId, callId, result);
    },
    [theHub, conversationId],
  );
  // Allowing a bot's payment opens its browser tab with the person in control, to pay there.
  const onPay = useCallback(
    (botId: string | undefined) => {
      takeOverBotTab(workspaceId, botId ?? conversationId);
    },
    [workspaceId, conversationId],
  );
  const botChat =
    !conversationId.startsWith(GROUP_PREFIX) && !conversationId.startsWith(ROUTINE_PREFIX);
  const previewOn = useMemo(
    () => (botChat ? latestBrowserReply(view.messages) : undefined),
    [botChat, view.messages],
  );
  const renderRow = useCallback(
    (row: DisplayRow) =>
      row.kind === 'day' ? (
        <li className="korvi-chat-day">{dayLabel(row.day, today)}</li>
      ) : (
        <MessageItem
          message={row.message}
          bot={bot}
          crew={crew}
          onAnswer={onAnswer}
          onAnswerInput={onAnswerInput}
          onPay={onPay}
          computerPreview={
            row.message.id === previewOn ? (
              <ChatPreview workspaceId={workspaceId} botId={conversationId} />
            ) : undefined
          }
        />
      ),
    [onAnswer, onAnswerInput, onPay, previewOn, workspaceId, conversationId, bot, crew, today],
  );
  const messageOf = useCallback(
    (key: string) => view.messages.find((message) => message.id === key),
    [view.messages],
  );
  const botNameOf = useCallback(
    (message: ChatMessage) => {
      const id = message.agentId ?? conversationId;
      return crew.find((agent) => agent.id === id)?.name ?? bot?.name ?? 'the bot';
    },
    [crew, bot, conversationId],
  );

  const retry = () => {
    const own = view.messages.findLast((m) => m.role === 'user' && m.askedBy === undefined);
    if (own !== undefined && !view.streaming) {
      view.send(own.text);
    }
  };

  const empty = view.messages.length === 0;
  return (
    <section aria-label="Conversation" data-conversation={conversationId} className="korvi-chat">
      {bot !== undefined && (
        <ConversationHeader
          bot={bot}
          expression={headerExpression(summary.activity, view.streaming)}
          onOpenProfile={onOpenProfile}
        />
      )}
      {empty && !view.historyLoaded && view.error === undefined && <ChatSkeleton />}
      {empty && view.historyLoaded && <EmptyChat bot={bot} />}
      {!empty && (
        <div ref={area} className="korvi-chat-area">
          <MessageList
            key={conversationId}
            rows={rows}
            renderRow={renderRow}
            streaming={view.streaming}
            windowed={windowed}
            overlay={<TalkOverlay messages={view.messages} crew={crew} />}
          />
          <SelectionToolbar area={area} messageOf={messageOf} botNameOf={botNameOf} />
        </div>
      )}
      {view.reconnecting && !empty && (
        <p className="korvi-chat-status" role="status">
          Reconnecting…
        </p>
      )}
      {view.error !== undefined && (
        <ErrorRow
          workspaceId={workspaceId}
          error={view.error}
          streaming={view.streaming}
          onRetry={retry}
          onOpenSettings={onOpenSettings}
        />
      )}
      <ChatUsageMeter
        workspaceId={workspaceId}
        streaming={view.streaming}
        onOpenUsage={
          onOpenSettings === undefined
            ? undefined
            : () => {
                onOpenSettings('usage');
              }
        }
      />
      <Composer
        conversationId={conversationId}
        view={view}
        workspaceId={workspaceId}
        recipientName={bot?.name}
        voice={voice}
      />
    </section>
  );
}

interface ErrorRowProps {
  readonly workspaceId: string;
  readonly error: string;
  readonly streaming: boolean;
  readonly onRetry: () => void;
  readonly onOpenSettings: ((page: UsageDestination) => void) | undefined;
}

// The line under the messages for a failed turn; a usage limit gets its notice instead.
function ErrorRow({ workspaceId, error, streaming, onRetry, onOpenSettings }: ErrorRowProps) {
  const row = (
    <div role="alert" className="korvi-chat-error">
      <span>{errorSentence(error)}</span>
      <Button variant="link" onClick={onRetry} disabled={streaming}>
        Try again
      </Button>
    </div>
  );
  const code = classifyLimit(error);
  if (code === undefined) {
    return row;
  }
  return (
    <ChatLimitNotice
      workspaceId={workspaceId}
      code={code}
      error={error}
      fallback={row}
      onOpenSettings={onOpenSettings}
    />
  );
}
