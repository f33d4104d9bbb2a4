import { act, fireEvent, render, waitFor } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import { installFakeShell, removeFakeShell } from '../../shell-bridge/testing.ts';
import { ReplyBody as DrawnBody } from './ReplyBody.tsx';
import { ReplyInline } from './ReplyInline.tsx';
import { useReplyBlocks } from './use-reply-blocks.ts';

/** A reply's body fed the way a message feeds it: its text parsed by the message's own parser. */
function ReplyBody({ id, text, streaming }: { id: string; text: string; streaming: boolean }) {
  return <DrawnBody blocks={useReplyBlocks(id, text)} streaming={streaming} />;
}

afterEach(() => {
  removeFakeShell();
});

function draw(text: string, streaming = false) {
  return render(<ReplyBody id="m1" text={text} streaming={streaming} />).container;
}

function must<T>(value: T | null | undefined): T {
  if (value === null || value === undefined) {
    throw new Error('missing element');
  }
  return value;
}

/** Tag names and text of an element's children, as a compact outline. */
function outline(element: Element): string {
  return Array.from(element.children)
    .map((child) => `${child.tagName.toLowerCase()}:${child.textContent}`)
    .join(' | ');
}

describe('ReplyBody', () => {
  it.each([
    ['# Title\n\nOne **two** _three_ `four`', 'h1:Title | p:One two three four'],
    ['first\nsecond', 'p:firstsecond'],
    ['> said\n> twice', 'blockquote:saidtwice'],
    ['> [!warning] Careful\n> now', 'aside:WarningCarefulnow'],
    ['a\n\n---\n\nb', 'p:a | hr: | p:b'],
    ['```sql\nselect 1;\n```', 'figure:SQLCopyselect 1;'],
    ['```\nplain\n```', 'figure:CodeCopyplain'],
    ['```mermaid\ngraph TD; A-->B\n```', 'figure:DiagramCopygraph TD; A-->BDrawing…'],
    // Math shows its TeX as code until the typesetter has loaded.
    ['$$x^2$$', 'div:x^2'],
  ])('draws %j as %s', (text, expected) => {
    expect(outline(must(draw(text).firstElementChild))).toBe(expected);
  });

  it('draws the inline runs as their own elements', () => {
    const root = draw('**bold _both_** and *it* and `co<de>` and $a^2$');
    expect(root.querySelector('strong em')?.textContent).toBe('both');
    expect(root.querySelector('p > em')?.textContent).toBe('it');
    expect(root.querySelector('code')?.textContent).toBe('co<de>');
    expect(root.querySelector('.korvi-reply-math')?.textContent).toBe('a^2');
  });

  it('draws nested, ordered and task lists', () => {
    const root = draw('3. three\n4. four\n   - inner\n\n- [x] shipped\n- [ ] pending');
    const ordered = must(root.querySelector('ol'));
    expect(ordered.getAttribute('start')).toBe('3');
    expect(ordered.querySelector('li > ul > li')?.textContent).toBe('inner');
    const boxes = root.querySelectorAll<HTMLInputElement>('ul.korvi-reply-tasks input');
    expect(Array.from(boxes, (box) => [box.checked, box.getAttribute('aria-label')])).toEqual([
      [true, 'Done'],
      [false, 'Not done'],
    ]);
    expect(root.querySelector('.korvi-reply-task-done')?.textContent).toBe('shipped');
  });

  it('draws a table with its alignment and marks the reply wide', () => {
    const root = draw('| a | b | c |\n|:--|:--:|--:|\n| 1 | **2** | 3 |');
    expect(Array.from(root.querySelectorAll('th'), (th) => th.style.textAlign)).toEqual([
      'left',
      'center',
      'right',
    ]);
    expect(root.querySelector('td strong')?.textContent).toBe('2');
    expect(root.firstElementChild?.classList.contains('korvi-reply-wide')).toBe(true);
    expect(draw('just words').firstElementChild?.classList.contains('korvi-reply-wide')).toBe(
      false,
    );
  });

  it('keeps markup in a reply as text', () => {
    const root = draw(
      '<img src=x onerror="window.__pwned=1"> <script>alert(1)</script>\n\n<b>x</b>',
    );
    expect(root.querySelector('img, script, b')).toBeNull();
    expect(root.textContent).toContain('<script>alert(1)</script>');
  });

  it('streams through one parser: an open fence, a caret, then the finished reply', () => {
    const { container, rerender } = render(
      <ReplyBody id="m1" text={'Here:\n```sql\nselect'} streaming />,
    );
    const reply = () => must(container.firstElementChild);
    expect(outline(reply())).toBe('p:Here: | figure:SQLCopyselect | span:▍');
    rerender(<ReplyBody id="m1" text={'Here:\n```sql\nselect 1;\n```\nDone'} streaming />);
    expect(outline(reply())).toBe('p:Here: | figure:SQLCopyselect 1; | p:Done | span:▍');
    rerender(<ReplyBody id="m1" text={'Here:\n```sql\nselect 1;\n```\nDone'} streaming={false} />);
    expect(outline(reply())).toBe('p:Here: | figure:SQLCopyselect 1; | p:Done');
    // A new message starts from nothing even when its text does not extend the last one.
    rerender(<ReplyBody id="m2" text="Other" streaming />);
    expect(outline(reply())).toBe('p:Other | span:▍');
  });
});

describe('reply links', () => {
  const link = (href: string) =>
    render(
      <p>
        <ReplyInline runs={[{ type: 'link', text: 'label', href }]} />
      </p>,
    ).container;

  it.each([
    'JAVASCRIPT:alert(1)',
    'java\tscript:alert(1)',
    'java&#x09;script:alert(1)',
    'jav&#97;script:alert(1)',
    'data:text/html,<script>alert(1)</script>',
    'vbscript:msgbox(1)',
    '/relative/path',
    '//host.example/x',
  ])('shows %j as its label without an address', (href) => {
    const root = link(href);
    expect(root.querySelector('a')).toBeNull();
    expect(root.textContent).toBe('label');
  });

  it('drops a parsed link whose target is not a web address', () => {
    const root = draw('[click](javascript:alert`1`) [mail](data:text/html,x)');
    expect(root.querySelector('a')).toBeNull();
    expect(root.textContent).toBe('click mail');
  });

  it.each(['https://korvi.app/a?b=1', 'http://example.com', 'mailto:me@example.com'])(
    'opens %j through the shell and never navigates the page',
    async (href) => {
      const shell = installFakeShell();
      const anchor = must(link(href).querySelector('a'));
      expect(anchor.getAttribute('href')).toBe(href);
      let click: MouseEvent | undefined;
      anchor.addEventListener('click', (event) => (click = event));
      await act(async () => {
        fireEvent.click(anchor);
        await Promise.resolve();
      });
      expect(click?.defaultPrevented).toBe(true);
      expect(shell.calls).toEqual([{ cmd: 'open_external', args: { url: href } }]);
    },
  );
});

describe('a reply that breaks the math typesetter', () => {
  it('shows the TeX of math nested too deeply to typeset, and the rest of the reply', async () => {
    const tex = `${'{'.repeat(6000)}x${'}'.repeat(6000)}`;
    const container = draw(`Before\n\n$$ ${tex} $$\n\nInline $${tex}$ too\n\nAfter`);
    await waitFor(() => {
      expect(container.querySelectorAll('.katex-error')).toHaveLength(2);
    });
    expect([...container.querySelectorAll('.katex-error')].map((e) => e.textContent)).toEqual([
      tex,
      tex,
    ]);
    expect(container.textContent).toContain('Before');
    expect(container.textContent).toContain('After');
  });
});
