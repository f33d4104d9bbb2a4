// The voice chat panel beside a bot's conversation: what is heard and said, the countdown, the
// menus and the controls, and what went wrong when a session ended early.
import { useEffect } from 'react';
import Mic from 'lucide-react/icons/mic';
import MicOff from 'lucide-react/icons/mic-off';
import PhoneOff from 'lucide-react/icons/phone-off';
import Square from 'lucide-react/icons/square';
import { Face } from '../faces/Face.tsx';
import type { Expression } from '../faces/expressions.ts';
import { Button } from '../ui/Button.tsx';
import { Tooltip } from '../ui/Tooltip.tsx';
import { formatLeft } from './rules.ts';
import type { VoiceState } from './session-types.ts';
import type { VoiceChatControls } from './use-voice-chat.ts';
import type { VoiceChoices } from './use-voice-choices.ts';
import { LanguageMenu, VoiceMenu } from './VoiceMenus.tsx';
import './voice.css';

/** The words for a session that reached its time limit. */
export const LIMIT_TEXT = 'Voice chats end after 10 minutes. This one reached its limit.';
const LAST_MINUTE = 60;

/** Props of {@link VoicePanel}. */
export interface VoicePanelProps {
  readonly agentId: string;
  readonly botName: string;
  /** The colour reference the bot's face is drawn in. */
  readonly botColor: string;
  readonly voice: VoiceChatControls;
  readonly choices: VoiceChoices;
}

function status(state: VoiceState): string {
  switch (state.phase) {
    case 'connecting':
      return 'Connecting…';
    case 'thinking':
      return 'Answering…';
    case 'speaking':
      return 'Speaking';
    default:
      return state.muted ? 'Mic off' : 'Listening';
  }
}

function expression(state: VoiceState): Expression {
  if (state.phase === 'thinking') {
    return 'working';
  }
  return state.phase === 'speaking' ? 'talking' : 'ready';
}

function caption(state: VoiceState): string {
  switch (state.phase) {
    case 'speaking':
      return state.saying;
    case 'listening':
      return state.hearing;
    case 'thinking':
      return '…';
    default:
      return '';
  }
}

function hint(state: VoiceState): string | undefined {
  if (state.phase === 'connecting') {
    return "Allow the microphone if you're asked.";
  }
  if (state.phase === 'listening') {
    return state.muted ? 'Your microphone is off.' : 'Speak now';
  }
  return undefined;
}

// Escape belongs to a dialog or a toolbar when the focus is inside one, and closes an open menu
// (the panel's own language and voice menus) rather than the whole voice chat.
function escapeIsTaken(target: EventTarget | null): boolean {
  return (
    target instanceof Element &&
    target.closest('[role="dialog"], [role="toolbar"], [role="menu"]') !== null
  );
}

/** The voice chat with one bot. */
export function VoicePanel({ agentId, botName, botColor, voice, choices }: VoicePanelProps) {
  const { state } = voice;
  const running = state.phase !== 'ended' && state.phase !== 'error';
  const answering = state.phase === 'thinking' || state.phase === 'speaking';

  const { end } = voice;
  useEffect(() => {
    if (!running) {
      return undefined;
    }
    const onKey = (event: KeyboardEvent): void => {
      if (event.key === 'Escape' && !event.defaultPrevented && !escapeIsTaken(event.target)) {
        end();
      }
    };
    window.addEventListener('keydown', onKey);
    return () => {
      window.removeEventListener('keydown', onKey);
    };
  }, [running, end]);

  return (
    <section className="korvi-voice" aria-label={`Voice chat with ${botName}`}>
      <header className="korvi-voice-head">
        <h2>{botName}</h2>
        {running && (
          <p className="korvi-voice-status" role="status">
            {status(state)}
          </p>
        )}
      </header>
      <div className="korvi-voice-menus">
        <LanguageMenu choices={choices} onChange={voice.languageChanged} />
        <VoiceMenu choices={choices} agentId={agentId} botName={botName} />
      </div>
      <div className="korvi-voice-face">
        <Face color={botColor} expression={expression(state)} size={112} />
      </div>
      {running ? (
        <>
          <p className="korvi-voice-caption" aria-live="polite" data-testid="voice-caption">
            {caption(state)}
          </p>
          {hint(state) !== undefined && <p className="korvi-voice-hint">{hint(state)}</p>}
          {state.phase === 'speaking' && (
            <p className="korvi-voice-hint">
              {voice.echoCancels ? 'Start talking to interrupt.' : 'Press stop to cut in.'}
            </p>
          )}
          {state.phase !== 'connecting' && (
            <Tooltip text="Voice chats end after 10 minutes">
              <p
                className="korvi-voice-left"
                data-urgent={state.secondsLeft <= LAST_MINUTE || undefined}
              >
                {state.secondsLeft <= LAST_MINUTE ? (
                  <strong>{formatLeft(state.secondsLeft)}</strong>
                ) : (
                  formatLeft(state.secondsLeft)
                )}{' '}
                left
              </p>
            </Tooltip>
          )}
          <div className="korvi-voice-controls" role="toolbar" aria-label="Voice controls">
            <Button variant="ghost" aria-label="Speed of the voice" onClick={voice.cycleSpeed}>
              {`${String(voice.speed)}×`}
            </Button>
            <Button
              variant="ghost"
              aria-label={state.muted ? 'Turn microphone on' : 'Turn microphone off'}
              onClick={() => {
                voice.setMuted(!state.muted);
              }}
            >
              {state.muted ? <MicOff aria-hidden size={16} /> : <Mic aria-hidden size={16} />}
            </Button>
            <Button
              variant="ghost"
              aria-label="Stop the answer"
              disabled={!answering}
              onClick={voice.interrupt}
            >
              <Square aria-hidden size={14} />
              Stop
            </Button>
            <Tooltip text="End (Esc)">
              <Button variant="danger" aria-label="End" onClick={voice.end}>
                <PhoneOff aria-hidden size={16} />
                End
              </Button>
            </Tooltip>
          </div>
        </>
      ) : (
        <div className="korvi-voice-ended" role="alert">
          <p>{state.phase === 'error' ? state.error : LIMIT_TEXT}</p>
          <Button variant="primary" onClick={voice.start}>
            {state.phase === 'error' ? 'Try again' : 'Start again'}
          </Button>
        </div>
      )}
    </section>
  );
}
