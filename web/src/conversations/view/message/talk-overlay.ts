// Which conversation between bots the overlay over the list shows, and what it says.
import type { BotTalk, ChatMessage } from '../../hub/records.ts';

/** How long a finished talk stays on the overlay. */
export const TALK_LINGER_MS = 2600;

/**
 * The talk to show: walking back from the newest message, the first one with talks gives its last
 * talk when that message is still coming or the talk still runs. A reply that is coming without
 * talks, met first, means none.
 */
export function overlayTalk(messages: readonly ChatMessage[]): BotTalk | undefined {
  for (let i = messages.length - 1; i >= 0; i--) {
    const message = messages[i];
    if (message === undefined) {
      continue;
    }
    const last = message.talks?.at(-1);
    if (last !== undefined) {
      return message.pending === true || last.status === 'talking' ? last : undefined;
    }
    if (message.pending === true) {
      return undefined;
    }
  }
  return undefined;
}

const nameOf = (bot: BotTalk['to'], fallback: string): string => bot?.name ?? fallback;

/** The overlay's lines: who asked what, and how the asked bot is doing. */
export function talkLines(talk: BotTalk): { asked: string; status: string } {
  const from = nameOf(talk.from, 'A bot');
  const to = nameOf(talk.to, 'The other bot');
  const asked = `${from} asked: ${talk.task}`;
  if (talk.status === 'talking') {
    const step = talk.steps.at(-1);
    return { asked, status: step === undefined ? `${to} is working on it…` : `${to}: ${step}…` };
  }
  if (talk.status === 'ok') {
    const reply = talk.reply?.trim() ?? '';
    return { asked, status: reply === '' ? `${to} answered` : `${to}: ${reply}` };
  }
  return { asked, status: `${to} couldn't answer` };
}

/** The finished-talk line under a reply: who was asked and what came back. */
export function finishedTalkText(talk: BotTalk): string {
  const to = nameOf(talk.to, 'another bot');
  if (talk.status === 'ok') {
    const reply = talk.reply?.trim() ?? '';
    return reply === '' ? `Asked ${to}` : `Asked ${to} · “${reply}”`;
  }
  return `${talk.to?.name ?? 'The other bot'} couldn't answer`;
}
