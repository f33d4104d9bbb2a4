import type { BotTalk } from '../../hub/records.ts';
import { finishedTalkText } from './talk-overlay.ts';

/** One line per conversation with another bot that has ended. */
export function FinishedTalks({ talks }: { readonly talks: readonly BotTalk[] }) {
  const ended = talks.filter((talk) => talk.status !== 'talking');
  if (ended.length === 0) {
    return null;
  }
  return (
    <ul className="korvi-msg-talks" aria-label="Asked bots">
      {ended.map((talk) => (
        <li key={talk.callId} className={`korvi-msg-talk korvi-msg-talk-${talk.status}`}>
          {finishedTalkText(talk)}
        </li>
      ))}
    </ul>
  );
}
