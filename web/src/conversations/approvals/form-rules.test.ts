import { describe, expect, it } from 'vitest';
import {
  EMPTY_DRAFT,
  fieldAnswer,
  formResult,
  next,
  pickOption,
  readFields,
  setOther,
  setText,
  toggleOther,
  type FormDraft,
  type FormField,
} from './form-rules.ts';

const fields = readFields([
  { name: 'user', label: 'User', type: 'text', required: true },
  { name: 'pass', label: 'Password', type: 'secret', required: true },
  { name: 'account', label: 'Account', type: 'choice', options: ['Checking', 'Savings'] },
  { name: 'tags', label: 'Tags', type: 'choice', multiple: true, options: ['a', 'b'] },
  { name: 'note', type: 'textarea' },
]);
const field = (name: string): FormField => {
  const found = fields.find((f) => f.name === name);
  if (found === undefined) {
    throw new Error(name);
  }
  return found;
};
const single = field('account');
const multi = field('tags');

describe('question form fields', () => {
  it('reads unknown types as one-line text and names nameless fields by position', () => {
    const [odd, nameless] = readFields([{ name: 'x', type: 'date' }, { label: 'Why?' }]);
    expect(odd?.kind).toBe('text');
    expect(nameless).toMatchObject({ name: 'field-1', label: 'Why?', required: false });
    expect(field('note').label).toBe('note');
  });

  it('picks a single choice alone, clears it when picked again, and drops the own answer', () => {
    let draft = toggleOther(EMPTY_DRAFT, single);
    draft = setOther(draft, 'account', 'Joint');
    expect(fieldAnswer(single, draft)).toBe('Joint');
    draft = pickOption(draft, single, 'Savings');
    expect(draft.other).toEqual({});
    expect(fieldAnswer(single, draft)).toBe('Savings');
    draft = pickOption(draft, single, 'Checking');
    expect(fieldAnswer(single, draft)).toBe('Checking');
    expect(fieldAnswer(single, pickOption(draft, single, 'Checking'))).toBeUndefined();
    // "Other…" on a single choice clears the picked option; a blank own answer is no answer.
    expect(fieldAnswer(single, toggleOther(draft, single))).toBeUndefined();
  });

  it('toggles multiple choices and adds a new own answer once', () => {
    let draft = pickOption(EMPTY_DRAFT, multi, 'a');
    draft = pickOption(draft, multi, 'b');
    draft = pickOption(draft, multi, 'a');
    expect(fieldAnswer(multi, draft)).toEqual(['b']);
    draft = setOther(toggleOther(draft, multi), 'tags', '  c ');
    expect(fieldAnswer(multi, draft)).toEqual(['b', 'c']);
    expect(fieldAnswer(multi, setOther(draft, 'tags', ' b '))).toEqual(['b']);
    expect(fieldAnswer(multi, pickOption(toggleOther(draft, multi), multi, 'b'))).toBeUndefined();
  });
});

describe('going through the form', () => {
  const filled = (values: FormDraft['values']): FormDraft => ({ values, other: {} });

  it.each([
    ['a required field left empty', filled({}), 0, { kind: 'step', step: 0, marked: 0 }],
    [
      'a required field of spaces',
      filled({ user: '   ' }),
      0,
      { kind: 'step', step: 0, marked: 0 },
    ],
    ['an answered field', filled({ user: 'ada' }), 0, { kind: 'step', step: 1 }],
    ['an optional field left empty', filled({}), 3, { kind: 'step', step: 4 }],
    [
      'the last field with an earlier one missing',
      filled({ user: 'ada' }),
      4,
      { kind: 'step', step: 1, marked: 1 },
    ],
  ])('Next on %s', (_, draft, step, move) => {
    expect(next(fields, draft, step)).toEqual(move);
  });

  it('sends secrets as typed and other texts trimmed, leaving out empty answers', () => {
    const draft = setText(setText(filled({ pass: '  s3cret  ' }), 'user', '  ada  '), 'note', '  ');
    const move = next(fields, pickOption(draft, multi, 'a'), 4);
    expect(move).toEqual({
      kind: 'send',
      result: { answers: { user: 'ada', tags: ['a'] }, secrets: { pass: '  s3cret  ' } },
    });
  });

  it('leaves an empty secret out', () => {
    const optionalSecret = readFields([{ name: 'pin', type: 'secret' }]);
    expect(formResult(optionalSecret, filled({ pin: '' }))).toEqual({ answers: {}, secrets: {} });
  });
});
