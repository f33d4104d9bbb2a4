// A bot's one-to-one conversation with its voice chat: the composer's voice button opens the
// voice panel beside the messages, and leaving the conversation ends the session.
import { useState } from 'react';
import ConversationView, {
  type ConversationViewProps,
} from '../conversations/ConversationView.tsx';
import { useConversationBot } from '../conversations/view/list/use-conversation-bot.ts';
import { useVoiceChat } from '../voice/use-voice-chat.ts';
import { useVoiceChoices } from '../voice/use-voice-choices.ts';
import { VoicePanel } from '../voice/VoicePanel.tsx';
import { dragTo, keyResize, type PanelSize } from './panel-width.ts';
import { ResizablePanel } from './ResizablePanel.tsx';
import type { PanelLimits } from './sections.ts';

/** The voice panel's widths: 380 pixels at first, between 320 and 600 when resized. */
export const VOICE_PANEL: PanelLimits = {
  name: 'voice panel',
  initial: 380,
  leastOpen: 320,
  greatest: 600,
  collapseBelow: 0,
};

/** Props of {@link BotConversation}. */
export interface BotConversationProps extends Omit<
  ConversationViewProps,
  'voice' | 'hub' | 'windowed'
> {
  readonly userId: string;
}

/** The conversation, and the voice panel while voice chat is on. */
export function BotConversation({ userId, ...view }: BotConversationProps) {
  const choices = useVoiceChoices(userId);
  const voice = useVoiceChat(view.conversationId, choices);
  const { bot } = useConversationBot(view.workspaceId, view.conversationId);
  const [size, setSize] = useState<PanelSize>({ width: VOICE_PANEL.initial, collapsed: false });
  return (
    <>
      <div className="korvi-crew-conversation">
        <ConversationView
          {...view}
          voice={{
            on: voice.open,
            onVoice: voice.open ? voice.end : voice.start,
          }}
        />
      </div>
      {voice.open && (
        <ResizablePanel
          limits={VOICE_PANEL}
          size={size}
          edge="left"
          onDrag={(width) => {
            setSize(dragTo(VOICE_PANEL, width));
          }}
          onKey={(key) => {
            setSize((now) => keyResize(VOICE_PANEL, now, key));
          }}
        >
          <VoicePanel
            agentId={view.conversationId}
            botName={bot?.name ?? 'your bot'}
            botColor={bot?.color ?? ''}
            voice={voice}
            choices={choices}
          />
        </ResizablePanel>
      )}
    </>
  );
}
