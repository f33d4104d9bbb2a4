import { expect, it } from 'vitest';
import type { ChatMessage, ToolCall } from '../../hub/records.ts';
import { latestBrowserReply } from './browser-reply.ts';

const tool = (id: string, name = id): ToolCall => ({
  callId: id,
  tool: id,
  name,
  label: name,
  status: 'ok',
});
const reply = (
  id: string,
  tools: ToolCall[],
  role: ChatMessage['role'] = 'assistant',
): ChatMessage => ({ id, role, text: '', tools });

it.each([
  ['no browser tool', [reply('a', [tool('search_web')])], undefined],
  [
    'the latest of two',
    [
      reply('a', [tool('browser_open')]),
      reply('b', [tool('browser_read', 'Read page')]),
      reply('c', []),
    ],
    'b',
  ],
  ['a display name with the prefix', [reply('a', [tool('x', 'browser_click')])], 'a'],
  ["the person's own message", [reply('a', [tool('browser_open')], 'user')], undefined],
])('finds the reply carrying the preview: %s', (_, messages, id) => {
  expect(latestBrowserReply(messages)).toBe(id);
});
