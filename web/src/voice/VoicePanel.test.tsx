import { fireEvent, render, screen } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { NO_OPTIONS } from './records.ts';
import { IDLE_STATE, type VoiceState } from './session-types.ts';
import type { VoiceChatControls } from './use-voice-chat.ts';
import type { VoiceChoices } from './use-voice-choices.ts';
import { LIMIT_TEXT, VoicePanel } from './VoicePanel.tsx';

const choices: VoiceChoices = {
  settings: { language: 'auto', voices: {} },
  options: NO_OPTIONS,
  setLanguage: vi.fn(),
  setVoice: vi.fn(),
};

function show(change: Partial<VoiceState>, extra: Partial<VoiceChatControls> = {}) {
  const voice: VoiceChatControls = {
    state: { ...IDLE_STATE, secondsLeft: 600, ...change },
    open: true,
    echoCancels: true,
    speed: 1,
    start: vi.fn(),
    end: vi.fn(),
    interrupt: vi.fn(),
    setMuted: vi.fn(),
    cycleSpeed: vi.fn(),
    languageChanged: vi.fn(),
    ...extra,
  };
  render(<VoicePanel agentId="b1" botName="Nova" botColor="" voice={voice} choices={choices} />);
  return voice;
}

describe('the voice panel', () => {
  it.each<[string, Partial<VoiceState>, string, string[]]>([
    [
      'connecting',
      { phase: 'connecting' },
      'Connecting…',
      ["Allow the microphone if you're asked."],
    ],
    ['listening', { phase: 'listening', hearing: 'book a' }, 'Listening', ['book a', 'Speak now']],
    ['muted', { phase: 'listening', muted: true }, 'Mic off', ['Your microphone is off.']],
    ['thinking', { phase: 'thinking' }, 'Answering…', ['…']],
    [
      'speaking',
      { phase: 'speaking', saying: 'Hello there.' },
      'Speaking',
      ['Hello there.', 'Start talking to interrupt.'],
    ],
  ])('shows %s', (_, state, status, texts) => {
    show(state);
    expect(screen.getByRole('region', { name: 'Voice chat with Nova' })).toBeTruthy();
    expect(screen.getByRole('status').textContent).toBe(status);
    for (const text of texts) {
      expect(screen.getByText(text)).toBeTruthy();
    }
  });

  it('counts down as minutes:seconds, emphasised in the last minute', () => {
    show({ phase: 'listening', secondsLeft: 59 });
    expect(screen.getByText('0:59').tagName).toBe('STRONG');
  });

  it('enables Stop only while answering and says how to cut in without echo cancellation', () => {
    const voice = show({ phase: 'speaking', saying: 'Hi.' }, { echoCancels: false });
    expect(screen.getByText('Press stop to cut in.')).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: 'Stop the answer' }));
    expect(voice.interrupt).toHaveBeenCalled();
    fireEvent.keyDown(window, { key: 'Escape' });
    expect(voice.end).toHaveBeenCalled();
  });

  it.each([
    [
      { phase: 'error', error: 'The connection was lost.' },
      'The connection was lost.',
      'Try again',
    ],
    [{ phase: 'ended', endReason: 'limit' }, LIMIT_TEXT, 'Start again'],
  ] as const)('after %j offers to start again', (state, text, button) => {
    const voice = show(state);
    expect(screen.getByRole('alert').textContent).toContain(text);
    fireEvent.click(screen.getByRole('button', { name: button }));
    expect(voice.start).toHaveBeenCalled();
  });
});
