// What the crew shows of each bot's one-to-one conversation: the face it wears and its last line.
// The conversations area keeps those conversations and sits above the crew, so the screen that
// shows both hands the crew a hook that reads them; shown alone (in tests, say), every bot rests.
import { createContext, useContext } from 'react';
import type { Expression } from '../faces/expressions.ts';

/** A bot's conversation as the crew shows it. */
export interface BotActivity {
  /** The face its conversation shows; absent while nothing of it is loaded. */
  readonly activity: Exclude<Expression, 'idle'> | undefined;
  /** The newest line with text and a time, for the preview. */
  readonly lastLine:
    { readonly at: number; readonly text: string; readonly fromPerson: boolean } | undefined;
}

/** A hook answering the activity of each bot, in the order of the ids, kept current. */
export type BotActivitySource = (botIds: readonly string[]) => readonly BotActivity[];

const NOTHING: BotActivity = { activity: undefined, lastLine: undefined };

// Outside a screen that provides one, no conversation is known.
const noActivity: BotActivitySource = (botIds) => botIds.map(() => NOTHING);

/** Where the crew reads its bots' activity; the workspace screen provides the real source. */
export const BotActivityContext = createContext<BotActivitySource>(noActivity);

/** The activity of each bot, in the order of the ids. */
export function useBotActivities(botIds: readonly string[]): readonly BotActivity[] {
  const source = useContext(BotActivityContext);
  return source(botIds);
}
