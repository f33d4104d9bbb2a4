import { describe, expect, it } from 'vitest';
import {
  array,
  bool,
  decode,
  dict,
  failureText,
  int,
  lazy,
  literal,
  map,
  nullable,
  num,
  object,
  oneOf,
  openObject,
  optional,
  refine,
  str,
  tagged,
  union,
  type Decoder,
} from './decode.ts';

const role = oneOf('OWNER', 'ADMIN', 'MEMBER');

interface Tree {
  readonly name: string;
  readonly children: readonly Tree[];
}
const tree: Decoder<Tree> = object({ name: str, children: array(lazy(() => tree)) });

describe('decoders', () => {
  it.each<[string, Decoder<unknown>, unknown, unknown]>([
    ['a string', str, 'x', 'x'],
    ['an empty string', str, '', ''],
    ['a number', num, -1.5, -1.5],
    ['zero as a whole number', int, 0, 0],
    ['false', bool, false, false],
    ['a member of an enum', role, 'ADMIN', 'ADMIN'],
    ['a literal', literal(2), 2, 2],
    ['null where null is allowed', nullable(str), null, null],
    ['a value where null is allowed', nullable(str), 'x', 'x'],
    ['an absent optional value', optional(str), undefined, undefined],
    ['an empty array', array(num), [], []],
    ['a map', dict(bool), { a: true, b: false }, { a: true, b: false }],
    ['a converted value', map(str, (s) => s.length), 'abc', 3],
    ['a refined value that passes', refine(int, (n) => n > 0, 'must be positive'), 3, 3],
    ['the second shape of a union', union(num, str), 'x', 'x'],
    [
      'a nested tree',
      tree,
      { name: 'a', children: [{ name: 'b', children: [] }] },
      { name: 'a', children: [{ name: 'b', children: [] }] },
    ],
  ])('accepts %s', (_what, decoder, input, value) => {
    expect(decode(decoder, input)).toEqual({ ok: true, value });
  });

  it.each<[string, Decoder<unknown>, unknown, string]>([
    ['a number as a string', str, 1, 'expected a string, got 1'],
    ['a missing string', str, undefined, 'expected a string, got nothing'],
    ['NaN as a number', num, Number.NaN, 'expected a number, got NaN'],
    ['infinity as a number', num, Infinity, 'expected a number, got Infinity'],
    ['a numeric string as a number', num, '1', 'expected a number, got a string'],
    ['a fraction as a whole number', int, 1.5, 'expected a whole number, got 1.5'],
    ['an unsafe integer', int, 2 ** 60, `expected a whole number, got ${2 ** 60}`],
    ['null as a boolean', bool, null, 'expected true or false, got null'],
    [
      'an unknown enum member',
      role,
      'GUEST',
      'expected one of "OWNER", "ADMIN", "MEMBER", got a string',
    ],
    [
      'undefined where only null is allowed',
      nullable(str),
      undefined,
      'expected a string, got nothing',
    ],
    ['null where a value is optional', optional(str), null, 'expected a string, got null'],
    ['an object as an array', array(str), {}, 'expected an array, got an object'],
    ['an array as an object', object({}), [], 'expected an object, got an array'],
    ['null as an object', object({}), null, 'expected an object, got null'],
    [
      'a refined value that fails',
      refine(int, (n) => n > 0, 'must be positive'),
      0,
      'must be positive',
    ],
    ['a shape no union member takes', union(num, str), true, 'expected a string, got true'],
  ])('refuses %s', (_what, decoder, input, reason) => {
    expect(decode(decoder, input)).toEqual({ ok: false, path: '', reason });
  });
});

describe('objects', () => {
  const member = object({
    id: str,
    role,
    name: optional(str),
    seat: nullable(int),
    tags: array(str),
  });

  it('keeps named fields, leaves out unnamed ones and keeps absent optional fields absent', () => {
    const result = decode(member, { id: 'm1', role: 'OWNER', seat: null, tags: [], extra: 1 });
    expect(result).toEqual({ ok: true, value: { id: 'm1', role: 'OWNER', seat: null, tags: [] } });
    expect(result.ok && 'name' in result.value).toBe(false);
  });

  it.each<[string, unknown, string]>([
    ['a missing field', { role: 'OWNER', seat: 1, tags: [] }, 'id: expected a string, got nothing'],
    [
      'a wrong optional field',
      { id: 'm', role: 'OWNER', name: 3, seat: 1, tags: [] },
      'name: expected a string, got 3',
    ],
    [
      'a bad array element',
      { id: 'm', role: 'OWNER', seat: 1, tags: ['a', 2] },
      'tags[1]: expected a string, got 2',
    ],
  ])('names the field of %s', (_what, input, text) => {
    const result = decode(member, input);
    expect(result.ok ? 'decoded' : failureText(result)).toBe(text);
  });

  it('keeps unnamed fields of an open object while checking the named ones', () => {
    const settings = openObject({ notifications: dict(bool) });
    expect(decode(settings, { notifications: { replies: false }, theme: 'dark' })).toEqual({
      ok: true,
      value: { notifications: { replies: false }, theme: 'dark' },
    });
    expect(decode(settings, { notifications: { replies: 'no' }, theme: 'dark' })).toEqual({
      ok: false,
      path: 'notifications.replies',
      reason: 'expected true or false, got a string',
    });
  });

  it('gives the full path of a failure deep inside', () => {
    const result = decode(object({ pages: array(object({ items: dict(tree) })) }), {
      pages: [{ items: {} }, { items: { first: { name: 'a', children: [{ name: 7 }] } } }],
    });
    expect(result).toEqual({
      ok: false,
      path: 'pages[1].items.first.children[0].name',
      reason: 'expected a string, got 7',
    });
  });
});

describe('tagged shapes', () => {
  const event = tagged('type', {
    ping: object({ type: literal('ping') }),
    said: object({ type: literal('said'), text: str }),
  });

  it('decodes each shape by its tag', () => {
    expect(decode(event, { type: 'said', text: 'hi', at: 1 })).toEqual({
      ok: true,
      value: { type: 'said', text: 'hi' },
    });
    expect(decode(event, { type: 'ping' })).toEqual({ ok: true, value: { type: 'ping' } });
  });

  it.each<[string, unknown, string]>([
    ['an unknown tag', { type: 'gone' }, 'type: expected one of ping, said, got a string'],
    ['a missing tag', {}, 'type: expected one of ping, said, got nothing'],
    [
      'an inherited name as the tag',
      { type: 'toString' },
      'type: expected one of ping, said, got a string',
    ],
    [
      'a known tag with a bad field',
      { type: 'said', text: null },
      'text: expected a string, got null',
    ],
  ])('refuses %s', (_what, input, text) => {
    const result = decode(event, input);
    expect(result.ok ? 'decoded' : failureText(result)).toBe(text);
  });
});

describe('decode', () => {
  it('turns a conversion that throws into a failure instead of throwing', () => {
    const date = map(str, (s) => {
      if (Number.isNaN(Date.parse(s))) {
        throw new Error('not a date');
      }
      return new Date(s);
    });
    expect(decode(date, 'later')).toEqual({ ok: false, path: '', reason: 'not a date' });
  });
});
