// Where a run starts in a routine's activity: the message closest in time to the run's start.
import type { ChatMessage } from '../conversations/hub/records.ts';

/** How far from a run's start its first message may be, in milliseconds. */
export const RUN_MESSAGE_WINDOW_MS = 10 * 60 * 1000;

/**
 * The id of the message with a sent or start time closest to `startedAt`, no further than ten
 * minutes away; nothing when no message is that close.
 */
export function messageAtRunStart(
  messages: readonly ChatMessage[],
  startedAt: number,
): string | undefined {
  let best: { id: string; distance: number } | undefined;
  for (const message of messages) {
    const at = message.sentAt ?? message.startedAt;
    if (at === undefined) {
      continue;
    }
    const distance = Math.abs(at - startedAt);
    if (distance <= RUN_MESSAGE_WINDOW_MS && (best === undefined || distance < best.distance)) {
      best = { id: message.id, distance };
    }
  }
  return best?.id;
}
