import { describe, expect, it } from 'vitest';
import {
  cutUnits,
  joinUnits,
  removeUnit,
  replaceUnit,
  splitLine,
  taskOf,
  toggleTask,
} from './units.ts';

describe('cutting a page into units', () => {
  it.each([
    ['an empty page', '', []],
    ['lines, each its own unit', '# Plan\n\ntext', ['line:# Plan', 'line:', 'line:text']],
    [
      'a fence up to the line that closes it',
      'a\n```ts\nx\n\n```\nb',
      ['line:a', 'fence:```ts\nx\n\n```', 'line:b'],
    ],
    ['a fence left open to the end', '```\nx\ny', ['fence:```\nx\ny']],
    ['a longer fence closes only with as many', '````\n```\n````', ['fence:````\n```\n````']],
    [
      'consecutive table lines, indented too',
      '| a | b |\n|---|---|\n  | 1 | 2 |\nafter',
      ['table:| a | b |\n|---|---|\n  | 1 | 2 |', 'line:after'],
    ],
  ])('%s', (_what, content, expected) => {
    const units = cutUnits(content);
    expect(units.map((u) => `${u.kind}:${u.text}`)).toEqual(expected);
    expect(joinUnits(units)).toBe(content);
  });
});

describe('Enter splits a line', () => {
  it.each([
    ['at the start', 'hello', 0, '', 'hello', 0],
    ['in the middle', 'hello', 2, 'he', 'llo', 0],
    ['at the end', 'hello', 5, 'hello', '', 0],
    ['after a bullet', '- milk', 6, '- milk', '- ', 2],
    ['in a bullet, carrying the rest', '* milk eggs', 7, '* milk ', '* eggs', 6],
    ['after numbered item 3', '3. Ship', 7, '3. Ship', '4. ', 3],
    ['after a done task', '- [x] Draft', 11, '- [x] Draft', '- [ ] ', 6],
    ['after an indented open task', '  + [ ] a', 9, '  + [ ] a', '  + [ ] ', 8],
    ['with parenthesised numbers', '9) nine', 7, '9) nine', '10) ', 4],
  ])('%s', (_what, line, caret, before, after, newCaret) => {
    expect(splitLine(line, caret)).toEqual({ before, after, caret: newCaret });
  });
});

describe('editing units of a page', () => {
  const units = cutUnits('first\nmiddle\nlast');
  it.each([
    ['the first', 0, 'first!\nextra', 'first!\nextra\nmiddle\nlast'],
    ['the middle', 1, '', 'first\n\nlast'],
    ['the last', 2, 'last, changed', 'first\nmiddle\nlast, changed'],
  ])('replaces %s', (_what, index, text, content) => {
    expect(replaceUnit(units, index, text)).toBe(content);
  });

  it.each([
    [0, 'middle\nlast'],
    [1, 'first\nlast'],
    [2, 'first\nmiddle'],
  ])('removes unit %i', (index, content) => {
    expect(removeUnit(units, index)).toBe(content);
  });
});

describe('tasks', () => {
  it.each([
    ['- [ ] Draft', { done: false, text: 'Draft' }, '- [x] Draft'],
    ['* [x] Ship', { done: true, text: 'Ship' }, '* [ ] Ship'],
    ['  + [X] Loud', { done: true, text: 'Loud' }, '  + [ ] Loud'],
    ['- [ ]', { done: false, text: '' }, '- [x]'],
    ['- [?] odd', undefined, '- [ ] odd'],
    ['1. [ ] numbered', undefined, '1. [ ] numbered'],
    ['[ ] bare', undefined, '[ ] bare'],
  ])('%s', (line, task, toggled) => {
    expect(taskOf(line)).toEqual(task);
    expect(toggleTask(line)).toBe(toggled);
  });
});
