import { describe, expect, it } from 'vitest';
import { botExpression, drawnExpression, statusDot, statusLabel } from './expressions.ts';
import {
  bodyColor,
  CHARACTERS,
  colorReference,
  inkFor,
  lookLabel,
  lookOfReference,
  PALETTE,
  parseLook,
  surpriseLook,
  writeLook,
} from './look.ts';
import { BODY_PATHS } from './shapes.ts';

describe('look codes', () => {
  it.each([
    ['cat:teal', 'cat', '#12A594'],
    ['cat', 'cat', '#FB923C'],
    ['cat:nonsense', 'cat', '#FB923C'],
    ['cat:', 'cat', '#FB923C'],
    ['unicorn', 'chief', '#F5F2EC'],
    ['unicorn:teal', 'chief', '#F5F2EC'],
    ['', 'chief', '#F5F2EC'],
    [undefined, 'chief', '#F5F2EC'],
    ['cat:teal:extra', 'cat', '#FB923C'],
  ])('%s draws %s in %s', (code, character, color) => {
    const look = parseLook(code);
    expect(look.character.key).toBe(character);
    expect(bodyColor(look)).toBe(color);
  });

  it('writes the character alone without a palette colour', () => {
    expect(writeLook('bear', undefined)).toBe('bear');
    expect(writeLook('bear', 'sky')).toBe('bear:sky');
  });

  it.each([
    ['sales', 'var(--korvi-crew-tangerine)', 'sales'],
    ['chief', 'var(--korvi-crew-ink-face)', 'chief'],
    ['cat', '#FB923C', 'cat'],
    ['cat:teal', 'cat:teal', 'cat'],
    ['garbage', 'var(--korvi-crew-ink-face)', 'chief'],
  ])('%s has the colour reference %s, which maps back to %s', (icon, ref, character) => {
    expect(colorReference(icon)).toBe(ref);
    expect(lookOfReference(ref).character.key).toBe(character);
  });

  it('maps the ink variable and every default colour back to their characters', () => {
    expect(lookOfReference('var(--korvi-crew-ink)').character.key).toBe('chief');
    for (const ch of CHARACTERS.slice(8)) {
      expect(lookOfReference(ch.color).character.key).toBe(ch.key);
    }
  });

  it('has 24 characters with outlines and 24 colours', () => {
    expect(CHARACTERS).toHaveLength(24);
    expect(PALETTE).toHaveLength(24);
    expect(CHARACTERS.filter((ch) => (BODY_PATHS[ch.key] ?? '') === '')).toEqual([]);
  });

  it.each([
    ['#FDE047', '#141312'],
    ['#8B5E3C', '#F7F4EE'],
    ['#F5F2EC', '#141312'],
    ['#3E63DD', '#F7F4EE'],
  ])('a %s body gets %s ink', (body, ink) => {
    expect(inkFor(body)).toBe(ink);
  });

  it('labels a tinted look with the colour in lower case', () => {
    expect(lookLabel(parseLook('cat:teal'))).toBe('Cat, teal');
    expect(lookLabel(parseLook('chief'))).toBe('Note');
  });

  it('surprises with another character, and without colour only on a low draw', () => {
    const current = parseLook('cat:teal');
    const plain = surpriseLook(current, sequence([0, 0.1]));
    expect(plain.character.key).not.toBe('cat');
    expect(plain.color).toBeUndefined();
    const tinted = surpriseLook(current, sequence([0.99, 0.5, 0.999]));
    expect(tinted.character.key).not.toBe('cat');
    expect(tinted.color).toBeDefined();
    expect(tinted.color?.id).not.toBe('teal');
  });
});

function sequence(values: number[]): () => number {
  let i = 0;
  return () => values[i++ % values.length] ?? 0;
}

describe('expressions', () => {
  it.each([
    [undefined, 'idle', 'resting', undefined, undefined],
    ['working', 'working', 'working', 'Working', '#3DD68C'],
    ['needs-you', 'needs-you', 'needs-you', 'Needs you', '#FFB224'],
    ['stuck', 'stuck', 'stuck', 'Stuck', '#FF6369'],
    ['done', 'done', 'done', undefined, undefined],
    ['talking', 'talking', 'talking', undefined, undefined],
    ['resting', 'resting', 'resting', undefined, undefined],
  ] as const)('activity %s shows %s', (activity, expression, drawn, label, dot) => {
    const e = botExpression(activity);
    expect(e).toBe(expression);
    expect(drawnExpression(e)).toBe(drawn);
    expect(statusLabel(e)).toBe(label);
    expect(statusDot(e)).toBe(dot);
  });
});
