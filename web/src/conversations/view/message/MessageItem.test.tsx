import { act, fireEvent, render, screen, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { ChatMessage, ToolCall } from '../../hub/records.ts';
import { ContentParser } from '../../content/index.ts';
import { subscribeComposer, type ComposerRequest } from '../list/composer-bridge.ts';
import { MessageItem } from '../MessageItem.tsx';

const writeText = vi.fn<(text: string) => Promise<void>>(() => Promise.resolve());

beforeEach(() => {
  Object.defineProperty(navigator, 'clipboard', { value: { writeText }, configurable: true });
});

afterEach(() => {
  writeText.mockClear();
});

const bot = { id: 'nova', name: 'Nova', icon: 'cat:teal' };
const crew = [bot, { id: 'rhea', name: 'Rhea', icon: 'bear' }];

function draw(fields: Partial<ChatMessage>) {
  const message: ChatMessage = { id: 'm1', role: 'assistant', text: '', ...fields };
  return render(
    <ol>
      <MessageItem
        message={message}
        bot={bot}
        crew={crew}
        onAnswer={() => undefined}
        onAnswerInput={() => undefined}
      />
    </ol>,
  ).container;
}

const expression = (container: HTMLElement): string | null =>
  container.querySelector('svg[data-expression]')?.getAttribute('data-expression') ?? null;

const okTool = (n: number): ToolCall => ({
  callId: `c${String(n)}`,
  tool: 't',
  name: `Tool ${String(n)}`,
  label: '',
  status: 'ok',
});

describe('a bot reply', () => {
  it('thinks with a working face while nothing has arrived', () => {
    const container = draw({ pending: true, startedAt: Date.now() });
    expect(container.querySelector('.korvi-msg-thinking')?.textContent).toBe('Thinking');
    expect(expression(container)).toBe('working');
  });

  it('redraws the thinking line every second', () => {
    vi.useFakeTimers();
    try {
      const container = draw({ pending: true, startedAt: Date.now() - 2_500 });
      const line = () => container.querySelector('.korvi-msg-thinking')?.textContent;
      expect(line()).toBe('Thinking');
      act(() => {
        vi.advanceTimersByTime(1_000);
      });
      expect(line()).toBe('Thinking · 3s');
    } finally {
      vi.useRealTimers();
    }
  });

  it('shows a tool in progress as a chip with a working face and no thinking line', () => {
    const container = draw({
      pending: true,
      startedAt: Date.now(),
      tools: [{ ...okTool(1), status: 'running', label: 'Searching the web' }],
    });
    expect(expression(container)).toBe('working');
    expect(screen.getByRole('list', { name: 'Tools' }).textContent).toBe('Searching the web…');
    expect(container.querySelector('.korvi-msg-thinking')).toBeNull();
  });

  it('asks for the person with its face while a permission request is open', () => {
    const container = draw({
      pending: true,
      steps: ['Looking'],
      permission: { turnId: 't', callId: 'c', tool: 'x', name: 'Send', choices: [] },
    });
    expect(expression(container)).toBe('needs-you');
  });

  it('stopped before any text says so and draws no caret', () => {
    const container = draw({ stopped: true, sentAt: Date.now() });
    expect(screen.getByText('Stopped')).toBeTruthy();
    expect(container.querySelector('.korvi-chat-caret')).toBeNull();
    expect(screen.queryByRole('button', { name: 'Copy reply' })).toBeNull();
  });

  it('talks while text streams, with a caret, and copies the finished raw text', () => {
    const streaming = draw({ pending: true, text: 'Hello **there**' });
    expect(expression(streaming)).toBe('talking');
    expect(streaming.querySelector('.korvi-chat-caret')).not.toBeNull();
    expect(screen.queryByRole('button', { name: 'Copy reply' })).toBeNull();

    const done = draw({ id: 'm2', text: '  Hello **there**\n', sentAt: Date.now() });
    expect(expression(done)).toBe('ready');
    fireEvent.click(within(done).getByRole('button', { name: 'Copy reply' }));
    expect(writeText).toHaveBeenLastCalledWith('Hello **there**');
    fireEvent.click(within(done).getByRole('button', { name: 'Copy text' }));
    expect(writeText).toHaveBeenLastCalledWith('Hello there');
  });

  it('folds all but the last four ok tools behind "+2 more"', () => {
    draw({ text: 'Done.', tools: [1, 2, 3, 4, 5, 6].map(okTool) });
    const chips = () => screen.getAllByText(/^Tool \d$/).map((chip) => chip.textContent);
    expect(chips()).toEqual(['Tool 3', 'Tool 4', 'Tool 5', 'Tool 6']);
    fireEvent.click(screen.getByRole('button', { name: '+2 more' }));
    expect(chips()).toHaveLength(6);
    fireEvent.click(screen.getByRole('button', { name: 'Show less' }));
    expect(chips()).toHaveLength(4);
  });

  it('opens the trace while working and lets the person close it', () => {
    draw({ pending: true, steps: ['Reading the brief', 'Writing'] });
    const toggle = screen.getByRole('button', { name: 'Working · 2 steps' });
    expect(toggle.getAttribute('aria-expanded')).toBe('true');
    expect(screen.getByText('Writing').className).toBe('korvi-msg-step-live');
    fireEvent.click(toggle);
    expect(screen.queryByText('Writing')).toBeNull();
  });

  it('lists finished talks with their replies or failures', () => {
    draw({
      text: 'Asked around.',
      talks: [
        {
          callId: 'a',
          to: { id: 'rhea', name: 'Rhea' },
          task: 'x',
          steps: [],
          status: 'ok',
          reply: 'Free',
        },
        { callId: 'b', to: { id: 'rhea', name: 'Rhea' }, task: 'y', steps: [], status: 'error' },
        { callId: 'c', to: { id: 'rhea', name: 'Rhea' }, task: 'z', steps: [], status: 'talking' },
      ],
    });
    const talks = screen.getByRole('list', { name: 'Asked bots' });
    expect(
      within(talks)
        .getAllByRole('listitem')
        .map((li) => li.textContent),
    ).toEqual(['Asked Rhea · “Free”', "Rhea couldn't answer"]);
  });
});

describe("the person's message", () => {
  it('shows the quote above the text and copies only the body', () => {
    const container = draw({
      role: 'user',
      text: '> one\n> two\n> three\n> four\n\nWhat about $x^2$?',
    });
    expect(container.querySelector('blockquote')?.textContent).toBe('one\ntwo\nthree…');
    expect(container.querySelector('.korvi-reply-math')?.textContent).toBe('x^2');
    fireEvent.click(screen.getByRole('button', { name: 'Copy text' }));
    expect(writeText).toHaveBeenLastCalledWith('What about $x^2$?');
  });

  it('hands the whole text back to the composer for editing or quoting', () => {
    const asked: ComposerRequest[] = [];
    const stop = subscribeComposer((request) => asked.push(request));
    draw({ id: 'local-pending-0', role: 'user', text: '> earlier\n\nNow this' });
    fireEvent.click(screen.getByRole('button', { name: 'Edit message' }));
    fireEvent.click(screen.getByRole('button', { name: 'Reply' }));
    stop();
    expect(asked).toEqual([
      { kind: 'edit', messageId: 'local-pending-0', text: '> earlier\n\nNow this' },
      { kind: 'quote', text: 'Now this', label: 'Replying to yourself' },
    ]);
  });

  it('with files and no text shows only the files and the time', () => {
    const container = draw({
      role: 'user',
      text: '',
      sentAt: Date.now(),
      attachments: [{ id: 'f1', name: 'notes.csv', mime: 'text/csv', size: 2048 }],
    });
    expect(screen.getByRole('button', { name: 'Download notes.csv' }).textContent).toBe(
      'CSVnotes.csv2 KB',
    );
    expect(container.querySelector('.korvi-msg-bubble')).toBeNull();
    expect(container.querySelector('time')).not.toBeNull();
  });
});

describe('a message another bot asked with', () => {
  it("shows that bot's talking face, who asked, and offers no edit", () => {
    const container = draw({
      role: 'user',
      text: 'What are you on?',
      askedBy: { id: 'rhea', name: 'Rhea', title: 'Researcher' },
    });
    expect(screen.getByText('Rhea asked · Researcher')).toBeTruthy();
    expect(container.querySelector('svg')?.getAttribute('data-character')).toBe('bear');
    expect(expression(container)).toBe('talking');
    expect(container.querySelector('.korvi-msg-bubble-dashed')).not.toBeNull();
    expect(screen.queryByRole('button', { name: 'Edit message' })).toBeNull();
  });
});

describe('parsing a reply', () => {
  it('feeds each piece of the text to the parser once, through streaming and after it ends', () => {
    const append = vi.spyOn(ContentParser.prototype, 'append');
    const message = (text: string, pending: boolean): ChatMessage => ({
      id: 'm1',
      role: 'assistant',
      text,
      pending,
      startedAt: 1,
    });
    const item = (m: ChatMessage) => (
      <ol>
        <MessageItem
          message={m}
          bot={bot}
          crew={crew}
          onAnswer={() => undefined}
          onAnswerInput={() => undefined}
        />
      </ol>
    );
    const { rerender } = render(item(message('Hello', true)));
    rerender(item(message('Hello **world**', true)));
    rerender(item(message('Hello **world**\n\n- done', false)));
    rerender(item(message('Hello **world**\n\n- done', false)));
    const fed = append.mock.calls.map(([delta]) => delta).join('');
    append.mockRestore();
    expect(fed).toBe('Hello **world**\n\n- done');
  });
});

describe('replying to a message', () => {
  it.each<[string, Partial<ChatMessage>, string]>([
    ['a bot reply', { role: 'assistant', text: 'Done.', sentAt: 1 }, 'Replying to Nova'],
    [
      'a group reply of another bot',
      { role: 'assistant', text: 'Done.', agentId: 'rhea' },
      'Replying to Rhea',
    ],
    ['the person’s own message', { role: 'user', text: 'Mine' }, 'Replying to yourself'],
    [
      'another person’s message',
      { role: 'user', text: 'Theirs', fromUser: { id: 'u2', name: 'Grace Hopper' } },
      'Replying to Grace Hopper',
    ],
    [
      'a message another bot asked with',
      { role: 'user', text: 'Can you?', askedBy: { id: 'rhea', name: 'Rhea' } },
      'Replying to Rhea',
    ],
  ])('names the author of %s in the banner', (_what, fields, label) => {
    const asked: ComposerRequest[] = [];
    const stop = subscribeComposer((request) => asked.push(request));
    draw(fields);
    fireEvent.click(screen.getByRole('button', { name: 'Reply' }));
    stop();
    expect(asked.at(-1)).toMatchObject({ kind: 'quote', label });
  });
});
