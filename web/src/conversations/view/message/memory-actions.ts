// What a memory card does with the service, and the state each card keeps for the client's
// lifetime so a redrawn reply does not bring back a card already handled.
import { ApiError } from '../../../lib/api/errors.ts';
import { memoryApi } from '../../../lib/api/memory.ts';
import type { MemoryCardData } from './cards.ts';

/** Where a memory card stands. */
export type MemoryCardState = 'open' | 'accepted' | 'forgotten' | 'hidden';

/** A card's state and its (possibly edited) text. */
export interface MemoryCardMemo {
  readonly state: MemoryCardState;
  readonly text: string;
}

/** Longest text the edit box takes. */
export const MEMORY_TEXT_LIMIT = 500;

const memos = new Map<string, MemoryCardMemo>();

/** The key a card's state is kept under: its memory id, else its call id, else its text. */
export const memoKey = (card: MemoryCardData): string =>
  card.id ?? (card.callId !== '' ? card.callId : card.content);

/** The card's remembered state, or its first one. */
export const memoOf = (card: MemoryCardData): MemoryCardMemo =>
  memos.get(memoKey(card)) ?? { state: 'open', text: card.content };

/** Remembers a card's state. */
export function remember(card: MemoryCardData, memo: MemoryCardMemo): void {
  memos.set(memoKey(card), memo);
}

/** Forgets every card's state (tests). */
export function forgetMemos(): void {
  memos.clear();
}

const gone = (error: unknown): boolean => error instanceof ApiError && error.status === 404;

/**
 * Accepts a suggestion with `text`: rewrites the memory it replaces, or adds a new one when there
 * is none or it is gone.
 */
export async function acceptSuggestion(
  card: MemoryCardData,
  text: string,
  botId: string | undefined,
): Promise<void> {
  if (card.replacesId !== undefined) {
    try {
      await memoryApi.update(card.replacesId, text);
      return;
    } catch (error) {
      if (!gone(error)) {
        throw error;
      }
    }
  }
  const agent = card.agentId ?? botId ?? '';
  await memoryApi.add(agent, card.shared ? { content: text, shared: true } : { content: text });
}

/** Forgets a saved memory; one already gone counts as forgotten. */
export async function forgetSaved(card: MemoryCardData): Promise<void> {
  if (card.id === undefined) {
    return;
  }
  try {
    await memoryApi.forget(card.id);
  } catch (error) {
    if (!gone(error)) {
      throw error;
    }
  }
}

/** Rewrites a saved memory. */
export async function editSaved(card: MemoryCardData, text: string): Promise<void> {
  if (card.id !== undefined) {
    await memoryApi.update(card.id, text);
  }
}
