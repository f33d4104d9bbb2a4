import { expect, it } from 'vitest';
import { merchantLine, paymentAmount } from './payment-text.ts';

it.each([
  [12.5, 'USD', '$12.50'],
  [12, 'USD', '$12'],
  [1234, 'EUR', '€1,234'],
  [12.5, 'BTC', 'BTC 12.50'],
])('%d %s reads %s', (amount, currency, text) => {
  expect(paymentAmount(amount, currency)).toBe(text);
});

it.each([
  ['Example Books', 'https://books.example.com/checkout', 'Example Books (books.example.com)'],
  ['Example Books', 'not a url', 'Example Books'],
  [undefined, 'https://shop.example/', 'shop.example'],
])('merchant %s at %s', (merchant, url, text) => {
  expect(merchantLine(merchant, url)).toBe(text);
});
