// The tray's attention status over the bots' one-to-one conversations, sent to the shell.
import { useEffect } from 'react';
import { sendTrayStatus, type TrayStatus } from '../shell-bridge/tray-status.ts';
import { activityState, attentionStatus, nextActivityChange } from './hub/activity.ts';
import type { ConversationHub } from './hub/hub.ts';
import { conversationHub } from './hubs.ts';
import type { ConversationRecord } from './hub/records.ts';
import { useTimedValue, type Timed } from './use-conversation.ts';

function attention(records: readonly ConversationRecord[], now: number): Timed<TrayStatus> {
  const changes = records
    .map((record) => nextActivityChange(record, now))
    .filter((at) => at !== undefined);
  return {
    value: attentionStatus(records.map((record) => activityState(record, now))),
    nextChange: changes.length === 0 ? undefined : Math.min(...changes),
  };
}

const sameStatus = (a: TrayStatus, b: TrayStatus): boolean => a === b;

/** The tray attention status over these bots' one-to-one conversations, kept current. */
export function useAttentionStatus(
  botIds: readonly string[],
  hub: ConversationHub = conversationHub(),
): TrayStatus {
  return useTimedValue(hub, botIds, attention, sameStatus);
}

/** Props of {@link TrayAttention}. */
export interface TrayAttentionProps {
  /** The workspace's bots, whose one-to-one conversations count. */
  readonly botIds: readonly string[];
  /** The hub to use in place of the page's own (tests). */
  readonly hub?: ConversationHub;
}

/** Sends the attention status to the tray whenever it changes, and "idle" when it unmounts. */
export function TrayAttention({ botIds, hub }: TrayAttentionProps) {
  const status = useAttentionStatus(botIds, hub);
  useEffect(() => {
    sendTrayStatus(status);
  }, [status]);
  useEffect(
    () => () => {
      sendTrayStatus('idle');
    },
    [],
  );
  return null;
}
