// Drafts outlive the composer: one draft shared by every bot's one-to-one chat (switching bots
// keeps it) and one per group chat. They go with the person's session.
import { onSessionReset } from '../../session/resets.ts';

const drafts = new Map<string, string>();

onSessionReset(() => {
  drafts.clear();
});

function slot(conversationId: string): string {
  return conversationId.startsWith('group:') ? conversationId : 'one-to-one';
}

/** The draft a composer for `conversationId` starts with. */
export function readDraft(conversationId: string): string {
  return drafts.get(slot(conversationId)) ?? '';
}

/** Keeps the draft of `conversationId`'s kind of chat. */
export function keepDraft(conversationId: string, text: string): void {
  drafts.set(slot(conversationId), text);
}
