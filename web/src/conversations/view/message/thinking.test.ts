import { describe, expect, it } from 'vitest';
import { thinkingLabel } from './thinking.ts';

describe('thinkingLabel', () => {
  it.each([
    [0, 'Thinking'],
    [2_999, 'Thinking'],
    [3_000, 'Thinking · 3s'],
    [7_999, 'Thinking · 7s'],
    [8_000, 'Working it out · 8s'],
    [20_000, 'Still on it · 20s'],
    [44_999, 'Still on it · 44s'],
    [45_000, 'Taking a little longer · 45s'],
    [59_999, 'Taking a little longer · 59s'],
    [60_000, 'Taking a little longer · 1m 00s'],
    [125_400, 'Taking a little longer · 2m 05s'],
    // A clock that went backwards does not show a negative time.
    [-5_000, 'Thinking'],
  ])('after %i ms reads %j', (elapsed, label) => {
    expect(thinkingLabel(elapsed)).toBe(label);
  });
});
