import { act, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { ApiError } from '../../../lib/api/errors.ts';
import { memoryApi, type WireMemory } from '../../../lib/api/memory.ts';
import type { Card } from '../../hub/records.ts';
import { readCards } from './cards.ts';
import { forgetMemos } from './memory-actions.ts';
import { ReplyExtras } from './ReplyExtras.tsx';

vi.mock('../../../lib/api/memory.ts', () => ({
  memoryApi: { update: vi.fn(), add: vi.fn(), forget: vi.fn() },
}));

const api = vi.mocked(memoryApi);
const stored: WireMemory = { id: 'm1', content: '', source: 'USER', updated_at: '' };
const notFound = () => Promise.reject(new ApiError('NOT_FOUND', 'Memory not found', 404));

afterEach(() => {
  vi.resetAllMocks();
  forgetMemos();
});

const suggestion = (memory: Record<string, unknown>): Card => ({
  call_id: 'call-s',
  kind: 'memory_suggestion',
  memory: { id: 'm-new', agent_id: 'nova', content: 'Prefers short answers', ...memory },
});
const saved: Card = {
  call_id: 'call-m',
  kind: 'memory_saved',
  memory: { id: 'm1', agent_id: 'nova', content: 'Review on Fridays', shared: true },
};

function draw(cards: readonly Card[]) {
  const message = { id: 'r1', role: 'assistant' as const, text: 'Hi', cards };
  return render(
    <ReplyExtras
      message={message}
      botId="nova"
      botName="Nova"
      onAnswer={() => undefined}
      onAnswerInput={() => undefined}
    />,
  );
}

const click = async (name: string) => {
  await act(async () => {
    fireEvent.click(screen.getByRole('button', { name }));
    await Promise.resolve();
  });
};

describe('memory cards', () => {
  it('adds a new memory when the one it would change is gone', async () => {
    api.update.mockImplementation(notFound);
    api.add.mockResolvedValue(stored);
    draw([suggestion({ replaces: 'Likes long answers', replaces_id: 'm-old' })]);
    expect(screen.getByText('Nova suggests changing a memory')).toBeTruthy();
    expect(screen.getByText('Instead of: Likes long answers')).toBeTruthy();
    await click('Update');
    expect(api.update).toHaveBeenCalledWith('m-old', 'Prefers short answers');
    expect(api.add).toHaveBeenCalledWith('nova', { content: 'Prefers short answers' });
    expect(screen.getByText('Saved to memory')).toBeTruthy();
    expect(screen.queryByRole('button', { name: 'Update' })).toBeNull();
  });

  it('saves an edited suggestion with Enter, as a shared memory when it is one', async () => {
    api.add.mockResolvedValue(stored);
    draw([suggestion({ shared: true })]);
    expect(screen.getByText('Nova suggests remembering')).toBeTruthy();
    await click('Edit');
    const box = screen.getByRole('textbox', { name: 'Memory' });
    expect(box.getAttribute('maxlength')).toBe('500');
    fireEvent.change(box, { target: { value: '  Prefers bullet points ' } });
    await act(async () => {
      fireEvent.keyDown(box, { key: 'Enter' });
      await Promise.resolve();
    });
    expect(api.add).toHaveBeenCalledWith('nova', {
      content: 'Prefers bullet points',
      shared: true,
    });
    expect(screen.getByText('Saved to memory (every bot)')).toBeTruthy();
  });

  it('forgets a saved memory, counting one already gone as forgotten', async () => {
    api.forget.mockImplementation(notFound);
    draw([saved]);
    expect(screen.getByText('Saved to memory (every bot)')).toBeTruthy();
    await click('Undo');
    expect(api.forget).toHaveBeenCalledWith('m1');
    expect(screen.getByText('Forgotten')).toBeTruthy();
    expect(screen.getByText('Review on Fridays').className).toContain('korvi-msg-card-struck');
  });

  it('keeps its state on failure and shows why', async () => {
    api.forget.mockRejectedValue(new ApiError('FORBIDDEN', 'No', 403));
    draw([saved]);
    await click('Undo');
    expect(screen.getByRole('alert').textContent).not.toBe('');
    expect(screen.getByRole('button', { name: 'Undo' })).toBeTruthy();
  });

  it('remembers a handled card when the reply is drawn again', async () => {
    const first = draw([suggestion({}), saved]);
    await click('Not now');
    expect(screen.queryByText('Nova suggests remembering')).toBeNull();
    first.unmount();
    draw([suggestion({}), saved]);
    expect(screen.queryByText('Nova suggests remembering')).toBeNull();
    expect(screen.getByText('Review on Fridays')).toBeTruthy();
  });

  it('rewrites a saved memory with Save; Escape leaves the box without saving', async () => {
    api.update.mockResolvedValue(stored);
    draw([saved]);
    await click('Edit');
    fireEvent.keyDown(screen.getByRole('textbox', { name: 'Memory' }), { key: 'Escape' });
    expect(screen.queryByRole('textbox')).toBeNull();
    expect(api.update).not.toHaveBeenCalled();

    await click('Edit');
    fireEvent.change(screen.getByRole('textbox', { name: 'Memory' }), {
      target: { value: 'Review on Thursdays' },
    });
    await click('Save');
    expect(api.update).toHaveBeenCalledWith('m1', 'Review on Thursdays');
    expect(screen.getByText('Review on Thursdays')).toBeTruthy();
    expect(screen.getByRole('button', { name: 'Undo' })).toBeTruthy();
  });
});

describe('page cards', () => {
  const page = (callId: string, id: string, title: string, action = 'updated'): Card => ({
    call_id: callId,
    kind: 'page',
    page: { id, title, snippet: '', action },
  });

  it('keeps only the last card of a page and reads new or updated', () => {
    const cards = readCards([
      page('1', 'p1', 'Draft', 'created'),
      page('2', 'p2', 'Other', 'created'),
      page('3', 'p1', 'Final'),
    ]);
    expect(cards.map((c) => (c.kind === 'page' ? `${c.title}:${String(c.created)}` : ''))).toEqual([
      'Other:true',
      'Final:false',
    ]);
  });

  it('offers Open only once pages can be shown', () => {
    draw([page('1', 'p1', 'Launch checklist', 'created')]);
    expect(screen.getByText('New page')).toBeTruthy();
    expect(screen.getByRole('button', { name: 'Open' }).hasAttribute('disabled')).toBe(true);
  });
});
