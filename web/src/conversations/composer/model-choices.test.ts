import { describe, expect, it } from 'vitest';
import { modelChoices, modelLabel, readCatalogue } from './model-choices.ts';

const catalogue = readCatalogue({
  models: [
    { key: 'swift', name: 'Korvi Swift', provider: 'Korvi' },
    { key: 'large', name: 'Open Large', provider: 'Open Models' },
    { key: 'deep', name: 'Korvi Deep', provider: 'Korvi' },
  ],
  auto_model: { key: 'swift', name: 'Korvi Swift' },
});

const shown = (search: string) => {
  const { auto, groups } = modelChoices(catalogue, search);
  return [auto, groups.map((g) => `${g.provider}: ${g.models.map((m) => m.key).join(' ')}`)];
};

describe('the model menu', () => {
  it.each([
    ['', [true, ['Korvi: swift deep', 'Open Models: large']]],
    ['au', [true, []]],
    ['open', [false, ['Open Models: large']]],
    ['DEEP', [false, ['Korvi: deep']]],
    ['korvi', [false, ['Korvi: swift deep']]],
    ['nothing', [false, []]],
  ])('searching %j shows %j', (search, expected) => {
    expect(shown(search)).toEqual(expected);
  });

  it.each([
    ['', 'Auto'],
    ['auto', 'Auto'],
    ['deep', 'Korvi Deep'],
    ['retired-model', 'retired-model'],
  ])('the button names %j as %s', (model, label) => {
    expect(modelLabel(model, catalogue)).toBe(label);
  });

  it('knows which model Auto uses now only when told', () => {
    expect(catalogue.autoName).toBe('Korvi Swift');
    expect(readCatalogue({ models: [] }).autoName).toBeUndefined();
  });
});
