import { useEffect, useState } from 'react';
import { Face } from '../../../faces/Face.tsx';
import type { BotTalk, ChatMessage } from '../../hub/records.ts';
import { faceColorOf, type MessageBot } from './bots.ts';
import { overlayTalk, TALK_LINGER_MS, talkLines } from './talk-overlay.ts';
import './message.css';

/** Props of {@link TalkOverlay}. */
export interface TalkOverlayProps {
  readonly messages: readonly ChatMessage[];
  /** The workspace's bots, for the faces of both sides. */
  readonly crew?: readonly MessageBot[] | undefined;
}

// The talk on screen: the one the messages point at while it runs, then the ended one until its
// time is up, even when the reply around it finished meanwhile.
function useShownTalk(messages: readonly ChatMessage[]): BotTalk | undefined {
  const selected = overlayTalk(messages);
  const [ended, setEnded] = useState<BotTalk | undefined>(undefined);
  const [gone, setGone] = useState<ReadonlySet<string>>(() => new Set());
  if (
    selected !== undefined &&
    selected.status !== 'talking' &&
    selected.callId !== ended?.callId &&
    !gone.has(selected.callId)
  ) {
    // The end is noticed while drawing, so the ended talk shows without a blank frame.
    setEnded(selected);
  }
  const endedId = ended?.callId;
  useEffect(() => {
    if (endedId === undefined) {
      return undefined;
    }
    const timer = window.setTimeout(() => {
      setGone((before) => new Set(before).add(endedId));
    }, TALK_LINGER_MS);
    return () => {
      window.clearTimeout(timer);
    };
  }, [endedId]);

  if (selected?.status === 'talking') {
    return selected;
  }
  return ended !== undefined && !gone.has(ended.callId) ? ended : undefined;
}

/** The newest conversation between two bots, drawn over the list while it runs. */
export function TalkOverlay({ messages, crew }: TalkOverlayProps) {
  const talk = useShownTalk(messages);
  if (talk === undefined) {
    return null;
  }
  const talking = talk.status === 'talking';
  const answered = talk.status === 'ok';
  const { asked, status } = talkLines(talk);
  return (
    <div className="korvi-talk-overlay" role="status" aria-label="Bots talking">
      <div className="korvi-talk-faces">
        <Face color={faceColorOf(talk.from?.id, crew)} expression="talking" size={36} />
        <span className="korvi-talk-line" aria-hidden={talking || undefined}>
          {talking ? (
            <span className="korvi-talk-dots" />
          ) : (
            <span className={answered ? 'korvi-talk-pill' : 'korvi-talk-pill korvi-talk-pill-no'}>
              {answered ? 'Done' : 'No answer'}
            </span>
          )}
        </span>
        <Face
          color={faceColorOf(talk.to?.id, crew)}
          expression={talking ? 'working' : answered ? 'done' : 'stuck'}
          size={36}
        />
      </div>
      <p className="korvi-talk-asked">{asked}</p>
      <p className="korvi-talk-status">{status}</p>
    </div>
  );
}
