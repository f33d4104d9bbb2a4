import { describe, expect, it } from 'vitest';
import { addPolicyToHtml, contentSecurityPolicy } from './csp.ts';

const policy = contentSecurityPolicy(['https://api.korvi.app', 'wss://api.korvi.app']);

function directive(name: string): string | undefined {
  return policy
    .split('; ')
    .find((part) => part.startsWith(`${name} `))
    ?.slice(name.length + 1);
}

describe('contentSecurityPolicy', () => {
  it.each<[string, string]>([
    ['default-src', "'self'"],
    ['script-src', "'self' 'wasm-unsafe-eval'"],
    ['style-src', "'self'"],
    ['img-src', "'self' data: blob:"],
    ['media-src', "'self' blob:"],
    ['font-src', "'self'"],
    ['connect-src', "'self' https://api.korvi.app wss://api.korvi.app"],
    ['frame-src', "'none'"],
    ['object-src', "'none'"],
    ['base-uri', "'none'"],
    ['form-action', "'none'"],
  ])('sets %s to %s', (name, value) => {
    expect(directive(name)).toBe(value);
  });

  it('never allows inline code or eval', () => {
    expect(policy).not.toMatch(/'unsafe-inline'|'unsafe-eval'/);
  });
});

describe('addPolicyToHtml', () => {
  const page = (body: string): string =>
    `<!doctype html><html><head><meta charset="UTF-8" /><title>Korvi</title>${body}</head></html>`;

  it('puts the policy right after the charset, before any script', () => {
    const html = addPolicyToHtml(
      page('<script type="module" src="./assets/index.js"></script>'),
      policy,
    );
    const meta = html.indexOf('http-equiv="Content-Security-Policy"');
    expect(meta).toBeGreaterThan(html.indexOf('<meta charset'));
    expect(meta).toBeLessThan(html.indexOf('<script'));
    expect(html).toContain(`content="${policy}"`);
  });

  it('escapes the policy for the attribute', () => {
    expect(addPolicyToHtml(page(''), `connect-src "x"<y>`)).toContain(
      'content="connect-src &quot;x&quot;&lt;y&gt;"',
    );
  });

  it.each([
    ['an inline script', page('<script>alert(1)</script>')],
    ['an inline module script', page('<script type="module">import "./a.js"</script>')],
    ['no charset to follow', '<html><head><title>Korvi</title></head></html>'],
  ])('fails the build for a page with %s', (_what, html) => {
    expect(() => addPolicyToHtml(html, policy)).toThrow();
  });
});
