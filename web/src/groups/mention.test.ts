import { describe, expect, it } from 'vitest';
import { groupFormProblem, leadToSend } from './group-form.ts';
import { mentionCandidates, mentionQuery, pickMention } from './mention.ts';

describe('mentionQuery', () => {
  it.each([
    ['@', 1, ''],
    ['@No', 3, 'No'],
    ['hi @Rh', 6, 'Rh'],
    ['line\n@Ne', 9, 'Ne'],
    ['mail@No', 7, undefined], // after a letter
    ['@Nova Lead', 10, 'Nova Lead'],
    [`@${'a'.repeat(30)}`, 31, 'a'.repeat(30)],
    [`@${'a'.repeat(31)}`, 32, undefined], // longer than 30
    ['@No\nva', 6, undefined], // a line break
    ['@ Nova', 6, undefined], // a leading space
    ['@Nova  Lead', 11, undefined], // two spaces in a row
    ['@Nova and more', 3, 'No'], // only the text before the caret counts
    ['no mention', 10, undefined],
  ])('%j with the caret at %i gives %j', (text, caret, query) => {
    expect(mentionQuery(text, caret)?.query).toBe(query);
  });
});

describe('mentionCandidates', () => {
  const bots = [
    { name: 'Ann Rey' },
    { name: 'Rhea' },
    { name: 'Nova' },
    { name: 'Reno' },
    { name: 'Zed' },
  ];
  it.each([
    ['', ['Ann Rey', 'Rhea', 'Nova', 'Reno', 'Zed']],
    ['re', ['Reno', 'Ann Rey']], // starts with, then contains
    ['RH', ['Rhea']],
    ['ann ', ['Ann Rey']], // trailing space: starts with only
    ['n ', []],
    ['x', []],
  ])('%j offers %j', (query, names) => {
    expect(mentionCandidates(bots, query).map((b) => b.name)).toEqual(names);
  });

  it('offers at most six bots', () => {
    const many = Array.from({ length: 9 }, (_, i) => ({ name: `Bot ${String(i)}` }));
    expect(mentionCandidates(many, 'bot')).toHaveLength(6);
  });
});

describe('pickMention', () => {
  it.each([
    ['@No', 3, 'Nova', '@Nova ', 6],
    ['hi @No rest of it', 6, 'Nova', 'hi @Nova rest of it', 9], // one space kept, not two
    ['@Nova Le and more', 8, 'Nova Lead', '@Nova Lead and more', 11],
    ['@', 1, 'Rhea', '@Rhea ', 6],
  ])('picking in %j at %i', (text, caret, name, expected, expectedCaret) => {
    const mention = mentionQuery(text, caret);
    expect(mention).toBeDefined();
    if (mention !== undefined) {
      expect(pickMention(text, caret, mention, name)).toEqual({
        text: expected,
        caret: expectedCaret,
      });
    }
  });
});

describe('groupFormProblem', () => {
  it.each([
    ['  ', ['a'], 'Give the group a name.'],
    ['x'.repeat(81), ['a'], 'Keep the name to 80 characters.'],
    [` ${'x'.repeat(80)} `, ['a', 'b'], undefined],
    ['Launch', ['a'], 'Pick at least two bots.'],
    [
      'Launch',
      Array.from({ length: 11 }, (_, i) => String(i)),
      'A group can have at most ten bots.',
    ],
    ['Launch', ['a', 'b'], undefined],
  ])('%j with %j bots', (name, bots, problem) => {
    expect(groupFormProblem(name, bots)).toBe(problem);
  });
});

describe('leadToSend', () => {
  it.each([
    [['a', 'b'], 'b', 'LEAD', 'b'],
    [['a', 'b'], undefined, 'LEAD', 'a'], // none chosen: the first picked bot
    [['a', 'b'], 'c', 'LEAD', 'a'], // chosen but no longer picked
    [['a', 'b'], undefined, 'AUTO', 'a'],
    [['b', 'a'], 'a', 'AUTO', 'a'],
  ] as const)('%j, chosen %j in %s', (bots, chosen, _mode, lead) => {
    // The mode does not change the lead sent: in AUTO it still breaks ties.
    expect(leadToSend(bots, chosen)).toBe(lead);
  });
});
