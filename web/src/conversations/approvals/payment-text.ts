// How a payment a bot asks for is written: its amount and where the money goes.

let known: ReadonlySet<string> | undefined;

function knownCurrency(code: string): boolean {
  known ??= new Set(Intl.supportedValuesOf('currency'));
  return known.has(code);
}

/** An amount in major units of `currency`; an unknown currency is written as its code and the amount. */
export function paymentAmount(amount: number, currency: string): string {
  const plain = `${currency} ${amount.toFixed(2)}`;
  if (!knownCurrency(currency)) {
    return plain;
  }
  const whole = Number.isInteger(amount);
  try {
    return new Intl.NumberFormat('en-US', {
      style: 'currency',
      currency,
      minimumFractionDigits: whole ? 0 : 2,
      maximumFractionDigits: whole ? 0 : 2,
    }).format(amount);
  } catch {
    return plain;
  }
}

/** The host name of a merchant's address, or undefined when it has none that reads. */
export function merchantHost(url: string | undefined): string | undefined {
  if (url === undefined || url === '') {
    return undefined;
  }
  try {
    const host = new URL(url).hostname;
    return host === '' ? undefined : host;
  } catch {
    return undefined;
  }
}

/** The merchant with its host name, as far as either is known. */
export function merchantLine(merchant: string | undefined, url: string | undefined): string {
  const host = merchantHost(url);
  const name = merchant ?? '';
  if (host === undefined || host === name) {
    return name;
  }
  return name === '' ? host : `${name} (${host})`;
}
