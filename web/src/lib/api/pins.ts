// Items pinned to the top of the crew list.
import { array, num, object, oneOf, str, type Decoder } from '../decode.ts';
import { answer } from './answer.ts';
import { api } from './caller.ts';
import { pathWithQuery, segment as s } from './query.ts';

/** What can be pinned. */
export type PinKind = 'bot' | 'group' | 'department';

/** A pin at the top of the crew list. */
export interface WirePin {
  readonly kind: PinKind;
  readonly id: string;
  readonly position: number;
}

// Every pin operation answers the person's whole pin list in order.
const wirePins: Decoder<WirePin[]> = array(
  object({ kind: oneOf('bot', 'group', 'department'), id: str, position: num }),
);

/** Pins of a workspace. */
export const pinsApi = {
  /** The workspace's pins in order. */
  list: (org: string) => answer(wirePins, api.get('/api/v1/pins', { org_id: org })),
  /** Pins an item. */
  add: (org: string, kind: string, id: string) =>
    answer(wirePins, api.post('/api/v1/pins', { org_id: org, kind, id })),
  /** Puts the pins in a new order. */
  order: (org: string, items: unknown) =>
    answer(wirePins, api.put('/api/v1/pins', { org_id: org, items })),
  /** Unpins an item. */
  remove: (org: string, kind: string, id: string) =>
    answer(
      wirePins,
      api.delete(pathWithQuery(`/api/v1/pins/${s(kind)}/${s(id)}`, { org_id: org })),
    ),
};
