// Money, dates and counts as the administration screens show them, always in US English.

function knownCurrency(code: string): boolean {
  try {
    return Intl.supportedValuesOf('currency').includes(code.toUpperCase());
  } catch {
    return false;
  }
}

/**
 * An amount in the currency's smallest unit for people: "$49", "$12.50"; an unknown currency code
 * gives the code, a blank and the value with two decimals.
 */
export function formatMoney(amount: number, currency: string): string {
  const code = currency.trim().toUpperCase();
  if (!knownCurrency(code)) {
    return `${code} ${(amount / 100).toFixed(2)}`.trim();
  }
  const digits =
    new Intl.NumberFormat('en-US', { style: 'currency', currency: code }).resolvedOptions()
      .maximumFractionDigits ?? 2;
  const value = amount / 10 ** digits;
  const whole = Number.isInteger(value);
  return new Intl.NumberFormat('en-US', {
    style: 'currency',
    currency: code,
    minimumFractionDigits: whole ? 0 : digits,
    maximumFractionDigits: whole ? 0 : digits,
  }).format(value);
}

function toDate(when: string | number | Date): Date | undefined {
  const date = when instanceof Date ? when : new Date(when);
  return Number.isNaN(date.getTime()) ? undefined : date;
}

/** A date in long form, "January 5, 2027"; empty for an unreadable time stamp. */
export function longDate(when: string | number | Date): string {
  const date = toDate(when);
  return date === undefined
    ? ''
    : date.toLocaleDateString('en-US', { month: 'long', day: 'numeric', year: 'numeric' });
}

/** A date in short form, "Jan 5, 2027"; empty for an unreadable time stamp. */
export function shortDate(when: string | number | Date): string {
  const date = toDate(when);
  return date === undefined
    ? ''
    : date.toLocaleDateString('en-US', { month: 'short', day: 'numeric', year: 'numeric' });
}

/** "seat" or "seats" for a count. */
export function seatWord(count: number): string {
  return count === 1 ? 'seat' : 'seats';
}

/** A count with its word: "1 seat", "3 seats". */
export function seatCount(count: number): string {
  return `${count} ${seatWord(count)}`;
}

/** "month" or "year" for a billing cycle. */
export function cycleWord(cycle: string): string {
  return cycle === 'YEARLY' ? 'year' : 'month';
}
