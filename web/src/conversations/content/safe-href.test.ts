import { describe, expect, it } from 'vitest';
import { safeHref } from './safe-href.ts';

describe('safeHref', () => {
  it.each([
    ['https://ex.com/a?b=1', 'https://ex.com/a?b=1'],
    ['HTTP://EX.com', 'http://EX.com'],
    ['  https://ex.com  ', 'https://ex.com'],
    ['mailto:team@ex.com', 'mailto:team@ex.com'],
    ['MailTo:team@ex.com', 'mailto:team@ex.com'],
    ['ht\ttps://ex.com', 'https://ex.com'],
  ])('allows %j', (target, href) => {
    expect(safeHref(target)).toBe(href);
  });

  it.each([
    'javascript:alert(1)',
    'JAVASCRIPT:alert(1)',
    'java\tscript:alert(1)',
    'java\nscript:alert(1)',
    'java\u0000script:alert(1)',
    '\u0001javascript:alert(1)',
    'javascript&colon;alert(1)',
    'java&#x09;script:alert(1)',
    '&#106;avascript:alert(1)',
    'javascript&#58alert(1)',
    'java&Tab;script:alert(1)',
    'java&amp;#x09;script:alert(1)',
    'data:text/html,<script>alert(1)</script>',
    'vbscript:msgbox(1)',
    'file:///etc/passwd',
    '/relative/path',
    'page.html',
    '//ex.com/protocol-relative',
    'https:ex.com',
    '',
  ])('refuses %j', (target) => {
    expect(safeHref(target)).toBeUndefined();
  });
});
