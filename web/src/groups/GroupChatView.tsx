import Settings from 'lucide-react/icons/settings';
import { useCallback, useMemo, useState } from 'react';
import { conversationHub } from '../conversations/hubs.ts';
import type { ChatMessage } from '../conversations/hub/records.ts';
import { useConversation } from '../conversations/use-conversation.ts';
import { errorSentence } from '../conversations/view/error-line.ts';
import { dayLabel, displayRows, type DisplayRow } from '../conversations/view/list/day-label.ts';
import { MessageList } from '../conversations/view/list/MessageList.tsx';
import { useToday } from '../conversations/view/list/use-today.ts';
import { MessageItem } from '../conversations/view/MessageItem.tsx';
import { useCrew } from '../crew/crew-store.ts';
import { GroupFaces } from '../crew/GroupRow.tsx';
import type { WireGroup } from '../lib/api/groups.ts';
import type { Decision, InputResult } from '../live/frames.ts';
import { useSession } from '../session/use-session.ts';
import { Button } from '../ui/Button.tsx';
import { GroupComposer } from './GroupComposer.tsx';
import { GroupSettingsDialog } from './GroupSettingsDialog.tsx';
import { headerCounts, initials, isOwnMessage, replyBotId, replyLine } from './message-rows.ts';
import '../conversations/view/conversation-view.css';
import '../conversations/view/list/list.css';
import './groups.css';

// A group's replies show requests and question forms, but no app connections or files: those
// belong to one person's chat with the bot.
function groupReply(message: ChatMessage): ChatMessage {
  return message.connections === undefined && message.attachments === undefined
    ? message
    : { ...message, connections: undefined, attachments: undefined };
}

/** Props of {@link GroupChatView}. */
export interface GroupChatViewProps {
  readonly workspaceId: string;
  readonly group: WireGroup;
  /** After the person left or deleted the group. */
  readonly onGone: () => void;
}

/** A group's conversation: its header, the messages of people and bots, and the message box. */
export function GroupChatView({ workspaceId, group, onGone }: GroupChatViewProps) {
  const conversationId = `group:${group.id}`;
  const view = useConversation(conversationId);
  const { agents } = useCrew(workspaceId);
  const me = useSession().session?.user.id;
  const today = useToday();
  const [settingsOpen, setSettingsOpen] = useState(false);
  const rows = useMemo(() => displayRows(view.messages, today), [view.messages, today]);
  const hub = conversationHub();
  const onAnswer = useCallback(
    (turnId: string, callId: string, decision: Decision) => {
      hub.answer(conversationId, turnId, callId, decision);
    },
    [hub, conversationId],
  );
  const onAnswerInput = useCallback(
    (turnId: string, callId: string, result: InputResult | undefined) => {
      hub.answerInput(conversationId, turnId, callId, result);
    },
    [hub, conversationId],
  );
  const renderMessage = useCallback(
    (message: ChatMessage) => {
      if (message.role === 'user' && !isOwnMessage(message, me)) {
        const name = message.fromUser?.name ?? '';
        return (
          <li className="korvi-chat-message korvi-group-other" data-message-id={message.id}>
            <span className="korvi-group-initials" aria-hidden>
              {initials(name)}
            </span>
            <div className="korvi-group-other-body">
              <span className="korvi-group-other-name">{name}</span>
              <p className="korvi-group-other-text">{message.text}</p>
            </div>
          </li>
        );
      }
      if (message.role === 'user') {
        return (
          <MessageItem
            message={message.fromUser === undefined ? message : { ...message, fromUser: undefined }}
            crew={agents}
            editable={false}
            onAnswer={onAnswer}
            onAnswerInput={onAnswerInput}
          />
        );
      }
      const botId = replyBotId(message, group);
      const bot = agents.find((a) => a.id === botId);
      const name = bot?.name ?? group.bots.find((b) => b.id === botId)?.name ?? 'A bot';
      return (
        <li className="korvi-group-reply" data-message-id={message.id}>
          <span className="korvi-group-reply-line">{replyLine(message, name)}</span>
          <ul className="korvi-group-reply-body">
            <MessageItem
              message={groupReply(message)}
              bot={bot}
              crew={agents}
              onAnswer={onAnswer}
              onAnswerInput={onAnswerInput}
            />
          </ul>
        </li>
      );
    },
    [agents, group, me, onAnswer, onAnswerInput],
  );
  const renderRow = useCallback(
    (row: DisplayRow) =>
      row.kind === 'day' ? (
        <li className="korvi-chat-day">{dayLabel(row.day, today)}</li>
      ) : (
        renderMessage(row.message)
      ),
    [renderMessage, today],
  );
  const retry = (): void => {
    const own = view.messages.findLast((m) => m.role === 'user' && isOwnMessage(m, me));
    if (own !== undefined && !view.streaming) {
      view.send(own.text);
    }
  };
  const empty = view.messages.length === 0;
  return (
    <section aria-label="Conversation" data-conversation={conversationId} className="korvi-chat">
      <header className="korvi-group-header">
        <GroupFaces group={group} agents={agents} size={24} />
        <div className="korvi-group-header-text">
          <h2 className="korvi-group-title">{group.name}</h2>
          <span className="korvi-group-aside">{headerCounts(group)}</span>
        </div>
        <Button
          variant="ghost"
          aria-label="Group settings"
          onClick={() => {
            setSettingsOpen(true);
          }}
        >
          <Settings size={16} aria-hidden />
        </Button>
      </header>
      {empty && view.historyLoaded && (
        <div className="korvi-group-empty">
          <GroupFaces group={group} agents={agents} size={40} />
          <h3>{group.name}</h3>
          <p>
            {'Mention a bot with @ to ask it, or just write: '}
            {group.reply_mode === 'LEAD' ? 'the lead bot' : 'the bot that fits best'}
            {' answers. Bots can hand the conversation to each other.'}
          </p>
        </div>
      )}
      {!empty && (
        <div className="korvi-chat-area">
          <MessageList
            key={conversationId}
            rows={rows}
            renderRow={renderRow}
            streaming={view.streaming}
          />
        </div>
      )}
      {view.reconnecting && !empty && (
        <p className="korvi-chat-status" role="status">
          Reconnecting…
        </p>
      )}
      {view.error !== undefined && (
        <div role="alert" className="korvi-chat-error">
          <span>{errorSentence(view.error)}</span>
          <Button variant="link" onClick={retry} disabled={view.streaming}>
            Try again
          </Button>
        </div>
      )}
      <GroupComposer key={group.id} groupName={group.name} bots={group.bots} view={view} />
      <GroupSettingsDialog
        workspaceId={workspaceId}
        group={group}
        open={settingsOpen}
        onOpenChange={setSettingsOpen}
        onGone={onGone}
      />
    </section>
  );
}
