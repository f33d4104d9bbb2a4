import { describe, expect, it } from 'vitest';
import { boxEscape, insideOwnPaste, windowEscapeStops } from './composer-keys.ts';
import {
  fetchPastedImage,
  namedPaste,
  pastedImageName,
  pastedImageSource,
} from './pasted-files.ts';

describe('Escape in the box', () => {
  it.each([
    [{ replying: true, editing: true, streaming: true }, 'cancel-reply'],
    [{ replying: false, editing: true, streaming: true }, 'cancel-edit'],
    [{ replying: false, editing: false, streaming: true }, 'stop'],
    [{ replying: false, editing: false, streaming: false }, 'nothing'],
  ] as const)('%o → %s', (state, action) => {
    expect(boxEscape(state)).toBe(action);
  });
});

describe('Escape elsewhere in the window', () => {
  const inside = (markup: string): Element => {
    const host = document.createElement('div');
    host.innerHTML = markup;
    return host.querySelector('#target') ?? host;
  };
  it.each([
    ['on the page while a reply streams', '<p id="target">x</p>', '', true, true],
    ['with text selected', '<p id="target">x</p>', 'some words', true, false],
    ['with no reply streaming', '<p id="target">x</p>', '', false, false],
    ['in an input', '<input id="target">', '', true, false],
    ['in a select', '<select id="target"></select>', '', true, false],
    ['inside a dialog', '<div role="dialog"><button id="target"></button></div>', '', true, false],
    [
      'inside a toolbar',
      '<div role="toolbar"><button id="target"></button></div>',
      '',
      true,
      false,
    ],
  ])('%s', (_label, markup, selected, streaming, stops) => {
    expect(windowEscapeStops(inside(markup), selected, streaming)).toBe(stops);
  });

  it('leaves pastes into fields, editable elements and dialogs to them', () => {
    expect(insideOwnPaste(inside('<div contenteditable="true"><b id="target"></b></div>'))).toBe(
      true,
    );
    expect(insideOwnPaste(inside('<main><p id="target"></p></main>'))).toBe(false);
  });
});

describe('pasted image names', () => {
  const at = new Date(2026, 2, 4, 9, 5, 7);
  it.each([
    ['image.png', 'image/png', 'Pasted image 2026-03-04 09.05.07.png'],
    ['IMAGE.JPEG', 'image/jpeg', 'Pasted image 2026-03-04 09.05.07.jpg'],
    ['', 'image/svg+xml', 'Pasted image 2026-03-04 09.05.07.svg'],
    ['image.bmp', 'image/x-odd', 'Pasted image 2026-03-04 09.05.07.png'],
    ['holiday.png', 'image/png', 'holiday.png'],
    ['image.png', 'text/plain', 'image.png'],
    ['image.tiff', 'image/tiff', 'image.tiff'],
  ])('%s (%s) is attached as %s', (name, type, expected) => {
    expect(namedPaste(new File(['x'], name, { type }), at).name).toBe(expected);
  });

  it('pads the month, day and time to two digits and keeps the four-digit year', () => {
    expect(pastedImageName(new Date(2027, 11, 31, 23, 59, 0), 'image/webp')).toBe(
      'Pasted image 2027-12-31 23.59.00.webp',
    );
  });
});

describe('an image pasted as a page fragment', () => {
  it.each([
    [
      'a data image with no text',
      '<img src="data:image/png;base64,AAA">',
      '',
      'data:image/png;base64,AAA',
    ],
    [
      'a web image whose text is its address',
      '<p><img src="https://a.example/x.png"></p>',
      'https://a.example/x.png',
      'https://a.example/x.png',
    ],
    ['an image beside words', '<img src="https://a.example/x.png">', 'look at this', undefined],
    ['a script address', '<img src="javascript:alert(1)">', '', undefined],
    ['a data address that is no image', '<img src="data:text/html,hi">', '', undefined],
    ['no fragment', '', '', undefined],
  ])('%s', (_label, html, plain, src) => {
    expect(pastedImageSource(html, plain)).toBe(src);
  });
});

describe('fetching an image pasted by address', () => {
  const at = new Date(2026, 0, 1, 0, 0, 0);
  const answer =
    (body: Blob, ok = true) =>
    () =>
      Promise.resolve({ ok, blob: () => Promise.resolve(body) } as Response);
  it.each([
    [
      'an image',
      answer(new Blob(['g'], { type: 'image/gif' })),
      'Pasted image 2026-01-01 00.00.00.gif',
    ],
    ['a page instead of an image', answer(new Blob(['<p>'], { type: 'text/html' })), undefined],
    ['a refused request', answer(new Blob(['g'], { type: 'image/gif' }), false), undefined],
    ['no connection', () => Promise.reject(new TypeError('Failed to fetch')), undefined],
  ])('%s', async (_label, load, name) => {
    const file = await fetchPastedImage('https://a.example/x', at, load);
    expect(file?.name).toBe(name);
  });
});
