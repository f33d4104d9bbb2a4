const ALLOWED = new Set(['http', 'https', 'mailto']);

const NAMED: Record<string, string> = {
  colon: ':',
  tab: '\t',
  newline: '\n',
  sol: '/',
  amp: '&',
  lpar: '(',
  rpar: ')',
  period: '.',
  quot: '"',
  apos: "'",
  lt: '<',
  gt: '>',
};

/** Decodes character references, so a scheme hidden behind them is still seen. */
function decodeEntities(text: string): string {
  return text.replace(/&(#x[0-9a-f]+|#[0-9]+|[a-z]+);?/gi, (whole, name: string) => {
    if (name.startsWith('#')) {
      const code =
        name[1] === 'x' || name[1] === 'X'
          ? parseInt(name.slice(2), 16)
          : parseInt(name.slice(1), 10);
      return code > 0 && code <= 0x10ffff ? String.fromCodePoint(code) : '';
    }
    return NAMED[name.toLowerCase()] ?? whole;
  });
}

/**
 * The link target when it may be opened (http, https or mailto), else undefined. Browsers drop
 * tabs and line breaks anywhere in a URL and ignore leading control characters, so the scheme is
 * judged on what a browser would see.
 */
export function safeHref(target: string): string | undefined {
  let url = decodeEntities(target);
  // Decoding twice catches "&amp;#58;"-style double encoding.
  url = decodeEntities(url);
  // eslint-disable-next-line no-control-regex -- control characters are exactly what is removed
  url = url.replace(/^[\u0000-\u0020]+|[\u0000-\u0020]+$/g, '').replace(/[\t\n\r]/g, '');
  const colon = url.indexOf(':');
  if (colon <= 0) {
    return undefined;
  }
  const scheme = url
    .slice(0, colon)
    // eslint-disable-next-line no-control-regex -- a scheme never holds control characters or spaces
    .replace(/[\u0000-\u0020\u007f]/g, '')
    .toLowerCase();
  if (!/^[a-z][a-z0-9+.-]*$/.test(scheme) || !ALLOWED.has(scheme)) {
    return undefined;
  }
  const rest = url.slice(colon + 1);
  if (scheme !== 'mailto' && !rest.startsWith('//')) {
    return undefined;
  }
  return `${scheme}:${rest}`;
}
