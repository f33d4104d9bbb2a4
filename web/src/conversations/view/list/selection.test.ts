import { describe, expect, it } from 'vitest';
import type { ChatMessage } from '../../hub/records.ts';
import { askLabel, toolbarPlacement } from './selection.ts';

// A 1000 × 700 window and a 150 px toolbar.
const place = (top: number, bottom: number, left: number, width: number) =>
  toolbarPlacement({ top, bottom, left, width }, 150, 1000, 700);

describe('toolbarPlacement', () => {
  it.each([
    ['centred above a selection with room', [300, 320, 400, 200], { top: 256, left: 425 }, false],
    ['exactly enough room above (12 + 8 + 36)', [56, 70, 400, 200], { top: 12, left: 425 }, false],
    ['one pixel short: below', [55, 70, 400, 200], { top: 78, left: 425 }, true],
    ['pushed right from the left edge', [300, 320, 0, 40], { top: 256, left: 12 }, false],
    ['pushed left from the right edge', [300, 320, 950, 40], { top: 256, left: 838 }, false],
    [
      'a tall selection from the top: kept inside the window',
      [20, 900, 400, 200],
      { top: 652, left: 425 },
      true,
    ],
  ] as const)('%s', (_, [top, bottom, left, width], expected, below) => {
    expect(place(top, bottom, left, width)).toEqual({ ...expected, below });
  });
});

const message = (fields: Partial<ChatMessage>): ChatMessage => ({
  id: 'm',
  role: 'user',
  text: 'x',
  ...fields,
});

describe('askLabel', () => {
  it.each([
    ['a person’s own message', message({}), 'Asking about this part of your message'],
    ['a reply', message({ role: 'assistant' }), "Asking about this part of Nova's reply"],
    [
      'a bot asking this bot',
      message({ askedBy: { id: 'b2', name: 'Rhea' } }),
      'Asking about this part of the chat',
    ],
    ['several messages', undefined, 'Asking about this part of the chat'],
  ])('%s', (_, subject, label) => {
    expect(askLabel(subject, 'Nova')).toBe(label);
  });
});
