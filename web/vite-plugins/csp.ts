import type { Plugin } from 'vite';

/** The policy text for a page that may connect to its own origin and the given service origins. */
export function contentSecurityPolicy(connectOrigins: readonly string[]): string {
  const directives: [string, ...string[]][] = [
    ['default-src', "'self'"],
    // WebAssembly compilation is allowed for the syntax highlighter; eval itself stays blocked.
    ['script-src', "'self'", "'wasm-unsafe-eval'"],
    // Style properties set from script are not governed by style-src, so inline styles stay off.
    ['style-src', "'self'"],
    ['img-src', "'self'", 'data:', 'blob:'],
    // Sound and film in file previews play from copies the page made of the file (blob: URLs).
    ['media-src', "'self'", 'blob:'],
    ['font-src', "'self'"],
    ['connect-src', "'self'", ...connectOrigins],
    ['frame-src', "'none'"],
    ['object-src', "'none'"],
    ['base-uri', "'none'"],
    ['form-action', "'none'"],
  ];
  return directives.map((parts) => parts.join(' ')).join('; ');
}

// A script element without a src attribute, which the policy would block at run time.
const INLINE_SCRIPT = /<script\b(?![^>]*\bsrc\s*=)[^>]*>/i;

const CHARSET = /<meta\s+charset\s*=[^>]*>/i;

function escapeAttribute(text: string): string {
  return text
    .replace(/&/g, '&amp;')
    .replace(/"/g, '&quot;')
    .replace(/</g, '&lt;')
    .replace(/>/g, '&gt;');
}

/**
 * Puts the policy into a page, right after its charset declaration so that it precedes every
 * script and style reference. Throws when the page has an inline script, which it would block.
 */
export function addPolicyToHtml(html: string, policy: string): string {
  const inline = INLINE_SCRIPT.exec(html);
  if (inline) {
    throw new Error(`index.html has an inline script, which the page policy blocks: ${inline[0]}`);
  }
  const charset = CHARSET.exec(html);
  if (!charset) {
    throw new Error('index.html needs a <meta charset> for the page policy to follow');
  }
  const meta = `<meta http-equiv="Content-Security-Policy" content="${escapeAttribute(policy)}" />`;
  const at = charset.index + charset[0].length;
  return `${html.slice(0, at)}\n    ${meta}${html.slice(at)}`;
}

/** Adds the policy to the built index.html and fails the build if the page has an inline script. */
export function cspPlugin(connectOrigins: readonly string[]): Plugin {
  const policy = contentSecurityPolicy(connectOrigins);
  return {
    name: 'korvi-csp',
    // The dev server injects inline scripts of its own, so only the built page carries the policy.
    apply: 'build',
    transformIndexHtml: {
      order: 'post',
      handler: (html) => addPolicyToHtml(html, policy),
    },
  };
}
