import { describe, expect, it } from 'vitest';
import { filterQuery, type FilterRule, type Filters } from './query.ts';

const filters: Filters = {
  absent: undefined,
  empty: '',
  nothing: null,
  no: false,
  zero: 0,
  yes: true,
  text: 'a b',
};

describe('filterQuery', () => {
  it.each<[FilterRule, Record<string, string>]>([
    ['A', { no: 'false', zero: '0', yes: 'true', text: 'a b' }],
    ['B', { zero: '0', yes: 'true', text: 'a b' }],
    ['C', { nothing: 'null', zero: '0', yes: 'true', text: 'a b' }],
    ['truthy', { yes: 'true', text: 'a b' }],
  ])('rule %s', (rule, kept) => {
    const query = filterQuery(filters, rule);
    expect(query).toEqual(kept);
    // The map's order is the order sent.
    expect(Object.keys(query)).toEqual(Object.keys(kept));
  });
});
