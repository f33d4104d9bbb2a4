import { afterEach, describe, expect, it } from 'vitest';
import { installFakeShell } from '../testing.ts';
import { startDragRegions, startsWindowDrag } from './drag-region.ts';

const page = `
  <header data-korvi-drag-region id="bar">
    <span id="title">Korvi</span>
    <button id="close"><svg id="close-icon"></svg></button>
    <a href="#" id="link">Help</a>
    <input id="field" />
    <div role="button" id="fake-button">Menu</div>
    <div data-korvi-no-drag id="opt-out">Badge</div>
  </header>
  <div tabindex="0" id="scroller">
    <div data-korvi-drag-region id="inner-bar"><span id="inner-title">Inside</span></div>
  </div>
  <main id="content">Text</main>
`;

function press(id: string, button = 0): MouseEvent {
  const target = document.getElementById(id);
  if (target === null) {
    throw new Error(`no element #${id}`);
  }
  const event = new MouseEvent('mousedown', { button, bubbles: true, cancelable: true });
  target.dispatchEvent(event);
  return event;
}

describe('startsWindowDrag', () => {
  afterEach(() => {
    document.body.innerHTML = '';
  });

  it.each<[string, string, number, boolean]>([
    ['the empty area of a drag region', 'bar', 0, true],
    ['text inside a drag region', 'title', 0, true],
    ['a drag region inside a focusable container', 'inner-title', 0, true],
    ['a button', 'close', 0, false],
    ['the icon inside a button', 'close-icon', 0, false],
    ['a link', 'link', 0, false],
    ['a text field', 'field', 0, false],
    ['an element with a button role', 'fake-button', 0, false],
    ['an element that opts out', 'opt-out', 0, false],
    ['a drag region with the secondary button', 'bar', 2, false],
    ['a drag region with the middle button', 'bar', 1, false],
    ['content outside any drag region', 'content', 0, false],
  ])('a press on %s: %s', (_where, id, button, drags) => {
    document.body.innerHTML = page;
    let decided: boolean | undefined;
    document.addEventListener('mousedown', (event) => (decided = startsWindowDrag(event)), {
      once: true,
    });
    press(id, button);
    expect(decided).toBe(drags);
  });
});

describe('startDragRegions', () => {
  it('starts dragging inside the shell and stops listening when asked', () => {
    document.body.innerHTML = page;
    const shell = installFakeShell('windows');
    const stop = startDragRegions();

    const dragged = press('title');
    press('close');
    stop();
    press('bar');

    expect(shell.commands()).toEqual(['window.start_dragging']);
    expect(dragged.defaultPrevented).toBe(true);
    document.body.innerHTML = '';
  });

  it('does nothing in a plain browser', () => {
    document.body.innerHTML = page;
    const stop = startDragRegions();
    expect(press('bar').defaultPrevented).toBe(false);
    stop();
    document.body.innerHTML = '';
  });
});
