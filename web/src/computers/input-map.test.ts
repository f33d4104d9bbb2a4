import { describe, expect, it } from 'vitest';
import {
  keyDownInput,
  keyUpInput,
  modifierBits,
  mouseButtonInput,
  moveDue,
  screenPoint,
  type KeyLike,
} from './input-map.ts';

const NONE = { altKey: false, ctrlKey: false, metaKey: false, shiftKey: false };

describe('screen positions', () => {
  it.each([
    ['full size', { left: 0, top: 0, width: 1280, height: 800 }],
    ['a small card', { left: 10, top: 20, width: 320, height: 200 }],
    ['an odd size', { left: 33, top: 7, width: 777, height: 485.6 }],
  ])('sends a click at the centre of %s as 640, 400', (_, rect) => {
    const centre = {
      ...NONE,
      clientX: rect.left + rect.width / 2,
      clientY: rect.top + rect.height / 2,
    };
    const input = mouseButtonInput('down', { ...centre, button: 0, detail: 1 }, rect);
    expect(input).toEqual({
      type: 'mouse',
      action: 'down',
      x: 640,
      y: 400,
      button: 'left',
      clicks: 1,
      modifiers: 0,
    });
  });

  it('keeps points inside the screen and counts at least one click', () => {
    const rect = { left: 0, top: 0, width: 640, height: 400 };
    expect(screenPoint({ ...NONE, clientX: 700, clientY: -5 }, rect)).toEqual({ x: 1279, y: 0 });
    const right = mouseButtonInput(
      'up',
      { ...NONE, clientX: 0, clientY: 0, button: 2, detail: 0 },
      rect,
    );
    expect(right).toMatchObject({ button: 'right', clicks: 1 });
    expect(
      mouseButtonInput('up', { ...NONE, clientX: 0, clientY: 0, button: 3, detail: 1 }, rect),
    ).toBe(undefined);
  });

  it('lets one pointer move through every 50 ms', () => {
    expect([moveDue(0, 49), moveDue(0, 50), moveDue(Number.NEGATIVE_INFINITY, 0)]).toEqual([
      false,
      true,
      true,
    ]);
  });
});

describe('keys', () => {
  const key = (k: string, code: string, keyCode: number, held: Partial<KeyLike> = {}): KeyLike => ({
    ...NONE,
    key: k,
    code,
    keyCode,
    ...held,
  });

  it.each([
    ['a', key('a', 'KeyA', 65), 'a', 0],
    ['Shift+A', key('A', 'KeyA', 65, { shiftKey: true }), 'A', 8],
    ['Ctrl+A', key('a', 'KeyA', 65, { ctrlKey: true }), '', 2],
    ['Meta+A', key('a', 'KeyA', 65, { metaKey: true }), '', 4],
    ['Enter', key('Enter', 'Enter', 13), '\r', 0],
    ['Ctrl+Enter', key('Enter', 'Enter', 13, { ctrlKey: true }), '\r', 2],
    ['Tab', key('Tab', 'Tab', 9), '', 0],
    ['é', key('é', 'KeyE', 69, { altKey: true }), 'é', 1],
    ['an emoji', key('😀', '', 0), '😀', 0],
  ])('%s goes down with its text', (_, event, text, modifiers) => {
    expect(keyDownInput(event)).toEqual({
      type: 'key',
      action: 'down',
      key: event.key,
      code: event.code,
      key_code: event.keyCode,
      text,
      modifiers,
    });
  });

  it.each([
    ['Ctrl+V', { ctrlKey: true }],
    ['Meta+V', { metaKey: true }],
    ['Ctrl+Shift+V', { ctrlKey: true, shiftKey: true }],
  ])('%s sends no key-down but still its key-up', (_, held) => {
    const event = key('shiftKey' in held ? 'V' : 'v', 'KeyV', 86, held);
    expect(keyDownInput(event)).toBe(undefined);
    expect(keyUpInput(event)).toEqual({
      type: 'key',
      action: 'up',
      key: event.key,
      code: 'KeyV',
      key_code: 86,
      modifiers: modifierBits(event),
    });
  });

  it('adds the modifier bits: Shift with Alt gives 9, all four 15', () => {
    expect(modifierBits({ ...NONE, shiftKey: true, altKey: true })).toBe(9);
    expect(modifierBits({ altKey: true, ctrlKey: true, metaKey: true, shiftKey: true })).toBe(15);
  });
});
