import { describe, expect, it } from 'vitest';
import { SentenceSplitter } from './splitter.ts';

/** Feeds the pieces one by one and records what each push returned, then the flush. */
function run(pieces: string[]): { pushed: string[][]; flushed: string[] } {
  const splitter = new SentenceSplitter();
  const pushed = pieces.map((piece) => splitter.push(piece));
  return { pushed, flushed: splitter.flush() };
}

describe('sentence splitter', () => {
  it.each([
    [
      'sentence ends followed by space',
      ['Hello there. How are you? Fine! '],
      [['Hello there.', 'How are you?', 'Fine!']],
      [],
    ],
    ['an end at the very end waits', ['It is done.'], [[]], ['It is done.']],
    [
      'the wait resolves when space arrives',
      ['It is done.', ' Next'],
      [[], ['It is done.']],
      ['Next'],
    ],
    [
      'a list number does not end a sentence',
      ['1. Buy milk. 2. Call Ana.\n'],
      [['1. Buy milk.', '2. Call Ana.']],
      [],
    ],
    ['a longer number does', ['Room 1234. Go now'], [['Room 1234.']], ['Go now']],
    ['danda and line breaks always end', ['नमस्ते।आप कैसे हैं\nठीक'], [['नमस्ते।', 'आप कैसे हैं']], ['ठीक']],
    [
      'voice tags removed, other tags kept',
      ['<voice lang="en-US">Hi <break time="1s"/>there. Bye</voice>'],
      [['Hi <break time="1s"/>there.']],
      ['Bye'],
    ],
    [
      'a tag arriving in pieces waits',
      ['Yes.</emph', 'asis> Then'],
      [[], ['Yes.</emphasis>']],
      ['Then'],
    ],
    ['an unfinished tag waits', ['Hi <brea', 'k/>. More'], [[], ['Hi <break/>.']], ['More']],
    ['a "<" at the end waits', ['Wait <', 'p>ok. x'], [[], ['Wait <p>ok.']], ['x']],
    [
      'a sub element is not split',
      ['Say <sub alias="Doctor">Dr. Who</sub>. Done'],
      [['Say <sub alias="Doctor">Dr. Who</sub>.']],
      ['Done'],
    ],
    [
      'a sub element waits for its close',
      ['Say <say-as interpret-as="date">1. 2. ', '3</say-as>. x'],
      [[], ['Say <say-as interpret-as="date">1. 2. 3</say-as>.']],
      ['x'],
    ],
    ['markdown marks are removed', ['**Bold** and `code`. # x'], [['Bold and code.']], ['x']],
    ['punctuation-only sentences are dropped', ['... ! Real one. '], [['Real one.']], []],
    ['white space is collapsed', ['  Many   spaces\there.  '], [['Many spaces here.']], []],
  ])('%s', (_, pieces, pushed, flushed) => {
    expect(run(pieces)).toEqual({ pushed, flushed });
  });

  it('stops waiting for a whole element once 200 characters follow it', () => {
    const splitter = new SentenceSplitter();
    expect(splitter.push('<sub alias="x">Hi. ')).toEqual([]);
    expect(splitter.push('a '.repeat(100))).toEqual(['<sub alias="x">Hi.']);
  });

  it('cuts a long sentence after a late clause mark, else at a space, else at 600', () => {
    const first = (text: string): string[] => new SentenceSplitter().push(`${text} Next`);
    const late = first(`${'word '.repeat(70)}and, ${'more '.repeat(100)}end.`);
    expect(late[0]).toBe(`${'word '.repeat(70)}and,`);
    expect(late.slice(1).join(' ')).toBe(`${'more '.repeat(100)}end.`);

    const early = first(`one, ${'word '.repeat(200)}end.`);
    expect(early[0]).toBe(`one, ${'word '.repeat(118)}word`);
    expect(early.every((s) => s.length <= 600)).toBe(true);

    expect(first(`${'x'.repeat(700)}.`).map((s) => s.length)).toEqual([600, 101]);
  });

  it('cuts an unsplit rest longer than 600 characters without waiting for its end', () => {
    const splitter = new SentenceSplitter();
    const out = splitter.push('word '.repeat(150));
    expect(out).toHaveLength(1);
    expect(out[0]?.length).toBeLessThanOrEqual(600);
    expect(splitter.pending.length).toBeLessThan(200);
  });

  it('gives a paused buffer that ends like a sentence, and nothing otherwise', () => {
    const splitter = new SentenceSplitter();
    splitter.push('Not yet');
    expect(splitter.takeEnded()).toEqual([]);
    splitter.push(' done."</s>');
    expect(splitter.takeEnded()).toEqual(['Not yet done."</s>']);
    expect(splitter.pending).toBe('');
  });
});
