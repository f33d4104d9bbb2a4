// A routine's Activity tab: its conversation, where each run appears as it happens and the person
// answers what the bot asks or writes to it.
import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { Composer } from '../conversations/composer/Composer.tsx';
import { useConversation } from '../conversations/use-conversation.ts';
import { errorSentence } from '../conversations/view/error-line.ts';
import { dayLabel, displayRows, type DisplayRow } from '../conversations/view/list/day-label.ts';
import { MessageList } from '../conversations/view/list/MessageList.tsx';
import { useConversationBot } from '../conversations/view/list/use-conversation-bot.ts';
import { useToday } from '../conversations/view/list/use-today.ts';
import { MessageItem } from '../conversations/view/MessageItem.tsx';
import '../conversations/view/conversation-view.css';
import '../conversations/view/list/list.css';
import { Face } from '../faces/Face.tsx';
import { colorReference } from '../faces/look.ts';
import type { Decision, InputResult } from '../live/frames.ts';
import { messageAtRunStart } from './find-run.ts';
import type { Routine } from './routine.ts';
import { RunStatusLine } from './RunStatusLine.tsx';

/** How long the message where a run starts stays highlighted, in milliseconds. */
export const HIGHLIGHT_MS = 1800;

/** A request to show where a run starts; a new `key` asks again for the same run. */
export interface RunSpot {
  readonly startedAt: number;
  readonly key: number;
}

/** Props of {@link RoutineActivity}. */
export interface RoutineActivityProps {
  readonly workspaceId: string;
  readonly routine: Routine;
  readonly botName: string;
  readonly spot?: RunSpot | undefined;
}

/** The routine's conversation, with the active run's status line above the composer. */
export function RoutineActivity({ workspaceId, routine, botName, spot }: RoutineActivityProps) {
  const conversationId = `routine:${routine.id}`;
  const view = useConversation(conversationId);
  const { crew, bot } = useConversationBot(workspaceId, routine.agentId);
  const today = useToday();
  const rows = useMemo(() => displayRows(view.messages, today), [view.messages, today]);
  const area = useRef<HTMLDivElement>(null);
  const [highlighted, setHighlighted] = useState<string | undefined>(undefined);

  const onAnswer = useCallback(
    (turnId: string, callId: string, decision: Decision) => {
      view.answer(turnId, callId, decision);
    },
    [view],
  );
  const onAnswerInput = useCallback(
    (turnId: string, callId: string, result: InputResult | undefined) => {
      view.answerInput(turnId, callId, result);
    },
    [view],
  );
  const renderRow = useCallback(
    (row: DisplayRow) =>
      row.kind === 'day' ? (
        <li className="korvi-chat-day">{dayLabel(row.day, today)}</li>
      ) : (
        <div
          className={
            row.message.id === highlighted ? 'korvi-routine-spot korvi-routine-spot-on' : undefined
          }
        >
          <MessageItem
            message={row.message}
            bot={bot}
            crew={crew}
            onAnswer={onAnswer}
            onAnswerInput={onAnswerInput}
          />
        </div>
      ),
    [onAnswer, onAnswerInput, bot, crew, today, highlighted],
  );

  // The run's first message is highlighted once it is there to find, and scrolled to the top.
  const [shownSpot, setShownSpot] = useState<number | undefined>(undefined);
  if (spot !== undefined && spot.key !== shownSpot) {
    const target = messageAtRunStart(view.messages, spot.startedAt);
    if (target !== undefined) {
      setShownSpot(spot.key);
      setHighlighted(target);
    }
  }
  useEffect(() => {
    if (highlighted === undefined) {
      return undefined;
    }
    const element = area.current?.querySelector(`[data-message-id="${CSS.escape(highlighted)}"]`);
    element?.scrollIntoView({ block: 'start' });
    const timer = setTimeout(() => {
      setHighlighted(undefined);
    }, HIGHLIGHT_MS);
    return () => {
      clearTimeout(timer);
    };
  }, [highlighted, shownSpot]);

  const empty = view.messages.length === 0;
  return (
    <section
      aria-label={`${routine.name} activity`}
      data-conversation={conversationId}
      className="korvi-chat korvi-routine-activity"
    >
      {empty && !view.historyLoaded && view.error === undefined && (
        <p className="korvi-routines-muted" role="status">
          Loading the routine's activity…
        </p>
      )}
      {empty && view.historyLoaded && (
        <div className="korvi-routines-empty">
          <Face color={colorReference(bot?.icon ?? 'chief')} expression="resting" size={56} />
          <h3>Nothing here yet</h3>
          <p>
            Each run shows up here as it happens: what {botName} does, and anything it needs from
            you.
          </p>
        </div>
      )}
      {!empty && (
        <div ref={area} className="korvi-chat-area">
          <MessageList
            rows={rows}
            renderRow={renderRow}
            streaming={view.streaming}
            windowed={false}
          />
        </div>
      )}
      {view.reconnecting && (
        <p className="korvi-chat-status" role="status">
          Reconnecting…
        </p>
      )}
      {view.error !== undefined && (
        <p role="alert" className="korvi-chat-error">
          {errorSentence(view.error)}
        </p>
      )}
      <RunStatusLine routine={routine} view={view} />
      <Composer
        conversationId={conversationId}
        view={view}
        workspaceId={workspaceId}
        recipientName={botName}
      />
    </section>
  );
}
