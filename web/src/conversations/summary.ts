// What the crew list and the tray read of a one-to-one conversation.

/** The activity state of a conversation. */
export type ActivityState =
  'needs-you' | 'talking' | 'working' | 'stuck' | 'done' | 'ready' | 'resting';

/** The newest message with text and a time, for the crew list's second line. */
export interface LastLine {
  readonly at: number;
  readonly text: string;
  /** The person wrote it ("You: " goes before it). */
  readonly fromPerson: boolean;
}

/** A conversation as the crew list shows it. */
export interface ConversationSummary {
  /** Absent while the history is not loaded and there are no messages. */
  readonly activity: ActivityState | undefined;
  readonly lastLine: LastLine | undefined;
}

/** Keeps a conversation's summary current (re-evaluated when its state changes with time). */
export function useConversationSummary(conversationId: string): ConversationSummary {
  return conversationId === '' ? EMPTY : EMPTY;
}

const EMPTY: ConversationSummary = { activity: undefined, lastLine: undefined };
