import { describe, expect, it } from 'vitest';
import type { ChatMessage, ToolCall } from '../../hub/records.ts';
import { shownTools, toolChipText, traceStartsOpen, traceToggleText } from './trace.ts';

const reply = (fields: Partial<ChatMessage>): ChatMessage => ({
  id: 'r',
  role: 'assistant',
  text: '',
  ...fields,
});
const tool = (callId: string, status: string, extra: Partial<ToolCall> = {}): ToolCall => ({
  callId,
  tool: 'web_search',
  name: 'Web search',
  label: 'Searching the web',
  status,
  ...extra,
});

describe('trace toggle', () => {
  it.each([
    [{ steps: ['a'] }, '1 step'],
    [{ steps: ['a', ' ', 'b'] }, '2 steps'],
    [{ steps: ['a', 'b'], pending: true }, 'Working · 2 steps'],
    [{ steps: ['a'], pending: true, stopped: true }, '1 step'],
    [
      { steps: ['a'], tools: [tool('1', 'error'), tool('2', 'denied'), tool('3', 'ok')] },
      "1 step · 2 didn't work",
    ],
  ] as const)('%j reads %j', (fields, text) => {
    expect(traceToggleText(reply(fields))).toBe(text);
  });

  it.each([
    [{ pending: true }, true],
    [{ pending: true, text: 'Hi' }, false],
    [{ pending: true, stopped: true }, false],
    [{}, false],
  ] as const)('%j starts open: %s', (fields, open) => {
    expect(traceStartsOpen(reply(fields))).toBe(open);
  });
});

describe('tool chips', () => {
  it('keeps the last four ok tools and every other tool in order', () => {
    const tools = [
      tool('1', 'ok'),
      tool('2', 'error'),
      tool('3', 'ok'),
      tool('4', 'ok'),
      tool('5', 'ok'),
      tool('6', 'ok'),
      tool('7', 'ok'),
      tool('8', 'running'),
    ];
    const { shown, hidden } = shownTools(tools, false);
    expect(hidden).toBe(2);
    expect(shown.map((t) => t.callId)).toEqual(['2', '4', '5', '6', '7', '8']);
    expect(shownTools(tools, true)).toEqual({ shown: tools, hidden: 0 });
  });

  it.each([
    [tool('1', 'running', { label: 'Reading 3 results' }), 'Reading 3 results…'],
    [tool('1', 'ok'), 'Web search'],
    [tool('1', 'ok', { server: 'GitHub', name: 'List issues' }), 'GitHub · List issues'],
    [
      tool('1', 'denied', { server: 'Gmail', name: 'Send email' }),
      'Gmail · Send email · not allowed',
    ],
    [tool('1', 'error', { name: '' }), "web_search · didn't work"],
  ])('%j reads %j', (call, text) => {
    expect(toolChipText(call)).toBe(text);
  });
});
