import { act, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { BotTalk, ChatMessage } from '../../hub/records.ts';
import { overlayTalk } from './talk-overlay.ts';
import { TalkOverlay } from './TalkOverlay.tsx';

const talk = (fields: Partial<BotTalk>): BotTalk => ({
  callId: 'c1',
  from: { id: 'nova', name: 'Nova' },
  to: { id: 'rhea', name: 'Rhea' },
  task: 'What are you on?',
  steps: [],
  status: 'talking',
  ...fields,
});
const reply = (id: string, fields: Partial<ChatMessage>): ChatMessage => ({
  id,
  role: 'assistant',
  text: '',
  ...fields,
});

describe('overlayTalk', () => {
  const older = reply('a', { talks: [talk({ callId: 'old', status: 'ok' }), talk({})] });
  it.each([
    ['the last talk of the newest message with talks', [older, reply('b', {})], 'c1'],
    [
      'none when a pending reply without talks comes first',
      [older, reply('b', { pending: true })],
      undefined,
    ],
    [
      'an ended talk while its reply is still coming',
      [reply('a', { pending: true, talks: [talk({ status: 'ok' })] })],
      'c1',
    ],
    [
      'none for an ended talk of a finished reply',
      [reply('a', { talks: [talk({ status: 'error' })] })],
      undefined,
    ],
  ])('%s', (_, messages, callId) => {
    expect(overlayTalk(messages)?.callId).toBe(callId);
  });
});

describe('TalkOverlay', () => {
  beforeEach(() => {
    vi.useFakeTimers();
  });
  afterEach(() => {
    vi.useRealTimers();
  });

  const crew = [
    { id: 'nova', name: 'Nova', icon: 'cat' },
    { id: 'rhea', name: 'Rhea', icon: 'bear' },
  ];
  const faces = () =>
    Array.from(document.querySelectorAll('.korvi-talk-overlay svg')).map(
      (svg) =>
        `${svg.getAttribute('data-character') ?? ''}:${svg.getAttribute('data-expression') ?? ''}`,
    );

  it('follows a talk and stays 2.6 seconds after it ends, even once the reply is done', () => {
    const view = render(
      <TalkOverlay crew={crew} messages={[reply('r', { pending: true, talks: [talk({})] })]} />,
    );
    expect(screen.getByText('Nova asked: What are you on?')).toBeTruthy();
    expect(screen.getByText('Rhea is working on it…')).toBeTruthy();
    expect(faces()).toEqual(['cat:talking', 'bear:working']);

    view.rerender(
      <TalkOverlay
        crew={crew}
        messages={[reply('r', { pending: true, talks: [talk({ steps: ['Rhea is reading'] })] })]}
      />,
    );
    expect(screen.getByText('Rhea: Rhea is reading…')).toBeTruthy();

    const ended = talk({ status: 'ok', reply: 'Free to help.' });
    view.rerender(
      <TalkOverlay crew={crew} messages={[reply('r', { pending: true, talks: [ended] })]} />,
    );
    expect(screen.getByText('Done')).toBeTruthy();
    expect(screen.getByText('Rhea: Free to help.')).toBeTruthy();
    expect(faces()).toEqual(['cat:talking', 'bear:done']);

    act(() => {
      vi.advanceTimersByTime(1000);
    });
    view.rerender(<TalkOverlay crew={crew} messages={[reply('r', { talks: [ended] })]} />);
    expect(screen.getByText('Done')).toBeTruthy();
    act(() => {
      vi.advanceTimersByTime(1600);
    });
    expect(screen.queryByRole('status')).toBeNull();
  });

  it('says when the other bot could not answer', () => {
    render(
      <TalkOverlay
        crew={crew}
        messages={[reply('r', { pending: true, talks: [talk({ status: 'error' })] })]}
      />,
    );
    expect(screen.getByText('No answer')).toBeTruthy();
    expect(screen.getByText("Rhea couldn't answer")).toBeTruthy();
    expect(faces()[1]).toBe('bear:stuck');
  });
});
