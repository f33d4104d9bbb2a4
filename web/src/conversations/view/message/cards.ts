// The page and memory cards of a reply, read from the records the service sends.
import type { Card } from '../../hub/records.ts';

/** A page a bot wrote or changed. */
export interface PageCardData {
  readonly kind: 'page';
  readonly callId: string;
  readonly id: string;
  readonly title: string;
  readonly snippet: string;
  readonly created: boolean;
}

/** A memory a bot suggests or already saved. */
export interface MemoryCardData {
  readonly kind: 'suggestion' | 'saved';
  readonly callId: string;
  readonly id?: string | undefined;
  readonly agentId?: string | undefined;
  readonly content: string;
  readonly shared: boolean;
  readonly replaces?: string | undefined;
  readonly replacesId?: string | undefined;
  readonly reason?: string | undefined;
}

/** A card as drawn. */
export type CardData = PageCardData | MemoryCardData;

type Json = Readonly<Record<string, unknown>>;
const isObject = (value: unknown): value is Json =>
  typeof value === 'object' && value !== null && !Array.isArray(value);
const text = (value: unknown): string | undefined =>
  typeof value === 'string' && value !== '' ? value : undefined;

function readCard(card: Card): CardData | undefined {
  // A card frame carries its record under `card`; stored replies keep the record itself.
  const body: Json = isObject(card.card) ? card.card : card;
  const kind = text(body.kind);
  if (kind === 'page') {
    const page = isObject(body.page) ? body.page : undefined;
    const id = text(page?.id);
    return page === undefined || id === undefined
      ? undefined
      : {
          kind: 'page',
          callId: card.call_id,
          id,
          title: text(page.title) ?? 'Untitled',
          snippet: text(page.snippet) ?? '',
          created: page.action === 'created',
        };
  }
  const memory = isObject(body.memory) ? body.memory : undefined;
  if (kind === undefined || memory === undefined) {
    return undefined;
  }
  return {
    kind: kind === 'memory_suggestion' ? 'suggestion' : 'saved',
    callId: card.call_id,
    id: text(memory.id),
    agentId: text(memory.agent_id),
    content: typeof memory.content === 'string' ? memory.content : '',
    shared: memory.shared === true,
    replaces: text(memory.replaces),
    replacesId: text(memory.replaces_id),
    reason: text(memory.reason),
  };
}

/** The cards to draw, in order; of several cards for one page only the last stays. */
export function readCards(cards: readonly Card[]): CardData[] {
  const read = cards.map(readCard).filter((card): card is CardData => card !== undefined);
  return read.filter(
    (card, index) =>
      card.kind !== 'page' ||
      !read.slice(index + 1).some((later) => later.kind === 'page' && later.id === card.id),
  );
}
