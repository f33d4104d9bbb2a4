import { describe, expect, it } from 'vitest';
import type { ChatMessage } from '../conversations/hub/records.ts';
import type { WireGroup } from '../lib/api/groups.ts';
import { headerCounts, initials, isOwnMessage, replyBotId, replyLine } from './message-rows.ts';

const group: WireGroup = {
  id: 'g',
  name: 'Launch',
  bots: [
    { id: 'nova', name: 'Nova', title: '' },
    { id: 'rhea', name: 'Rhea', title: '' },
  ],
  people: [{ id: 'me', name: 'Olga Owner', role: 'OWNER' }],
  reply_mode: 'AUTO',
  lead_bot_id: 'nova',
  can_manage: true,
};
const message = (fields: Partial<ChatMessage>): ChatMessage => ({
  id: 'm',
  role: 'assistant',
  text: '',
  ...fields,
});

describe('group chat rows', () => {
  it.each([
    [undefined, true],
    [{ id: 'me', name: 'Olga Owner' }, true],
    [{ id: 'bob', name: 'Bob Baker' }, false],
  ])('a message from %j is own: %s', (fromUser, own) => {
    expect(isOwnMessage(message({ role: 'user', fromUser }), 'me')).toBe(own);
  });

  it('draws a reply by its bot, else the first bot, naming who handed it over', () => {
    expect(replyBotId(message({ agentId: 'rhea' }), group)).toBe('rhea');
    expect(replyBotId(message({}), group)).toBe('nova');
    expect(replyLine(message({ handedBy: { id: 'nova', name: 'Nova' } }), 'Rhea')).toBe(
      'Rhea · asked by Nova',
    );
    // A stored reply keeps who asked in `askedBy`.
    expect(replyLine(message({ askedBy: { id: 'nova', name: 'Nova' } }), 'Rhea')).toBe(
      'Rhea · asked by Nova',
    );
    expect(replyLine(message({}), 'Rhea')).toBe('Rhea');
  });

  it.each([
    ['Bob Baker', 'BB'],
    ['  ada  lovelace  king ', 'AK'],
    ['Cher', 'C'],
    ['', ''],
  ])('initials of %j are %j', (name, expected) => {
    expect(initials(name)).toBe(expected);
  });

  it('counts bots and people in the header', () => {
    expect(headerCounts(group)).toBe('2 bots · 1 person');
    expect(headerCounts({ ...group, people: [...group.people, ...group.people] })).toBe(
      '2 bots · 2 people',
    );
  });
});
