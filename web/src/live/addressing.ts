// Which wire field names a conversation: routine and group conversations carry a prefix in their
// id; anything else is a bot's one-to-one conversation.

/** Prefix of a routine's conversation id. */
export const ROUTINE_PREFIX = 'routine:';
/** Prefix of a group chat's conversation id. */
export const GROUP_PREFIX = 'group:';

/** The one addressing field an action about this conversation carries. */
export type Addressing =
  { readonly routine_id: string } | { readonly group_id: string } | { readonly agent_id: string };

/** The addressing field of a conversation id. */
export function addressingOf(conversationId: string): Addressing {
  if (conversationId.startsWith(ROUTINE_PREFIX)) {
    return { routine_id: conversationId.slice(ROUTINE_PREFIX.length) };
  }
  if (conversationId.startsWith(GROUP_PREFIX)) {
    return { group_id: conversationId.slice(GROUP_PREFIX.length) };
  }
  return { agent_id: conversationId };
}

/** The conversation id a received frame names, or undefined when it names none. */
export function conversationOfFrame(frame: {
  readonly routine_id?: string;
  readonly group_id?: string;
  readonly agent_id?: string;
}): string | undefined {
  if (frame.routine_id !== undefined) {
    return ROUTINE_PREFIX + frame.routine_id;
  }
  if (frame.group_id !== undefined) {
    return GROUP_PREFIX + frame.group_id;
  }
  return frame.agent_id;
}
