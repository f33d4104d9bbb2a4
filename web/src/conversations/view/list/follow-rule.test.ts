import { describe, expect, it } from 'vitest';
import { jumpLabel, nearBottom } from './follow-rule.ts';

describe('nearBottom', () => {
  it.each([
    ['at the bottom', 1500, true],
    ['80 px above it', 1420, true],
    ['81 px above it', 1419, false],
    ['at the top of a long list', 0, false],
    ['past the bottom (elastic scrolling)', 1510, true],
  ])('%s', (_, scrollTop, expected) => {
    expect(nearBottom({ scrollTop, scrollHeight: 2000, clientHeight: 500 })).toBe(expected);
  });

  it('a list shorter than its box is always at the bottom', () => {
    expect(nearBottom({ scrollTop: 0, scrollHeight: 300, clientHeight: 500 })).toBe(true);
  });
});

describe('jumpLabel', () => {
  it('names a streaming reply as new and anything else as the latest', () => {
    expect([jumpLabel(true), jumpLabel(false)]).toEqual(['New reply', 'Latest']);
  });
});
