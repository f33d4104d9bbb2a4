import { describe, expect, it } from 'vitest';
import { formatMoney, longDate, seatCount, shortDate } from './format.ts';

describe('formatMoney', () => {
  it.each([
    [4900, 'USD', '$49'],
    [1250, 'USD', '$12.50'],
    [0, 'USD', '$0'],
    [123456700, 'usd', '$1,234,567'],
    [-4900, 'USD', '-$49'],
    [1999, 'EUR', '€19.99'],
    [5000, 'JPY', '¥5,000'],
    [1234, 'KWD', 'KWD 1.234'],
    [1250, 'ZZZ', 'ZZZ 12.50'],
    [4900, '', '49.00'],
  ])('%i %s → %s', (amount, currency, shown) => {
    expect(formatMoney(amount, currency).replace(/\u00a0/g, ' ')).toBe(shown);
  });
});

describe('dates and counts', () => {
  it('writes dates in US English, long and short', () => {
    expect(longDate('2027-01-05T12:00:00Z')).toBe('January 5, 2027');
    expect(shortDate('2027-01-05T12:00:00Z')).toBe('Jan 5, 2027');
    expect(longDate('not a date')).toBe('');
  });

  it('counts seats', () => {
    expect([0, 1, 2].map(seatCount)).toEqual(['0 seats', '1 seat', '2 seats']);
  });
});
