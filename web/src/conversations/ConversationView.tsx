/** Props of {@link ConversationView}. */
export interface ConversationViewProps {
  readonly workspaceId: string;
  /** A bot id, `group:` + group id or `routine:` + routine id. */
  readonly conversationId: string;
}

/** The conversation with a bot: its messages, the live reply and the message field. */
export default function ConversationView({ conversationId }: ConversationViewProps) {
  return <section aria-label="Conversation" data-conversation={conversationId} />;
}
