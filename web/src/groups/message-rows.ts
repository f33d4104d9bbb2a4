// Who drew a message of a group chat: the signed-in person, another person, or which bot.
import type { ChatMessage } from '../conversations/hub/records.ts';
import type { WireGroup } from '../lib/api/groups.ts';

/** A person's message is the signed-in person's own when it names nobody else. */
export function isOwnMessage(message: ChatMessage, me: string | undefined): boolean {
  return message.fromUser === undefined || message.fromUser.id === me;
}

/** The bot that wrote a reply: its `agentId`, else the group's first bot. */
export function replyBotId(message: ChatMessage, group: WireGroup): string | undefined {
  return message.agentId ?? group.bots[0]?.id;
}

/** The line above a reply: the bot's name and, when handed over, " · asked by " the handing bot. */
export function replyLine(message: ChatMessage, botName: string): string {
  const handed = message.handedBy ?? message.askedBy;
  return handed?.name === undefined ? botName : `${botName} · asked by ${handed.name}`;
}

/** One or two capitals of a person's name. */
export function initials(name: string): string {
  const words = name.trim().split(/\s+/).filter(Boolean);
  const letters = words.length > 1 ? [words[0], words[words.length - 1]] : words;
  return letters
    .map((w) => (w ?? '').charAt(0).toUpperCase())
    .join('')
    .slice(0, 2);
}

/** "{n} bots · " and the number of people with "person" or "people". */
export function headerCounts(group: WireGroup): string {
  const people = group.people.length;
  return `${String(group.bots.length)} bots · ${String(people)} ${people === 1 ? 'person' : 'people'}`;
}
