import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { OWN_HOVER_SOUND_ATTRIBUTE, startInterfaceSounds } from './interface-sounds.ts';
import type { ToneName } from './tones.ts';

const FIXTURE = `
  <button id="plain"><span id="inner">Save</span></button>
  <button id="other">Cancel</button>
  <button id="off" disabled>Off</button>
  <div id="aria-off" role="button" aria-disabled="true">Off too</div>
  <a id="link" href="#x">Link</a>
  <a id="anchor">No address</a>
  <div id="tab" role="tab">Tab</div>
  <div id="item" role="menuitem">Item</div>
  <select id="select"><option>One</option></select>
  <details><summary id="summary">More</summary></details>
  <label id="label" for="field">Name</label><input id="field" />
  <label id="lonely">Just text</label>
  <p id="text">Plain text</p>
  <div ${OWN_HOVER_SOUND_ATTRIBUTE}><button id="tipped">Has a tooltip</button></div>
`;

function pointer(type: string, id: string, fields: { button?: number; pointerType?: string }) {
  const event = new MouseEvent(type, { bubbles: true, button: fields.button ?? 0 });
  Object.defineProperty(event, 'pointerType', { value: fields.pointerType ?? 'mouse' });
  document.getElementById(id)?.dispatchEvent(event);
}

describe('interface sounds', () => {
  let played: ToneName[];
  let clock: number;
  let stop: () => void;

  beforeEach(() => {
    document.body.innerHTML = FIXTURE;
    played = [];
    clock = 1000;
    stop = startInterfaceSounds(document, { play: (tone) => played.push(tone), now: () => clock });
  });
  afterEach(() => {
    stop();
    document.body.innerHTML = '';
  });

  it.each<[string, boolean]>([
    ['inner', true],
    ['link', true],
    ['tab', true],
    ['item', true],
    ['select', true],
    ['summary', true],
    ['label', true],
    ['off', false],
    ['aria-off', false],
    ['anchor', false],
    ['lonely', false],
    ['text', false],
  ])('a primary press on #%s clicks: %s', (id, clicks) => {
    pointer('pointerdown', id, {});
    expect(played).toEqual(clicks ? ['click'] : []);
  });

  it('ignores other mouse buttons', () => {
    pointer('pointerdown', 'plain', { button: 2 });
    expect(played).toEqual([]);
  });

  it('ticks once per interactive element the mouse moves onto', () => {
    pointer('pointerover', 'plain', {});
    clock += 100;
    pointer('pointerover', 'inner', {});
    clock += 100;
    pointer('pointerover', 'text', {});
    clock += 100;
    pointer('pointerover', 'plain', {});
    expect(played).toEqual(['hover', 'hover']);
  });

  it('leaves out touch and pen, elements with their own hover sound, and ticks under 45 ms apart', () => {
    pointer('pointerover', 'plain', { pointerType: 'touch' });
    pointer('pointerover', 'other', { pointerType: 'pen' });
    pointer('pointerover', 'tipped', {});
    expect(played).toEqual([]);

    pointer('pointerover', 'plain', {});
    clock += 44;
    pointer('pointerover', 'other', {});
    clock += 1;
    pointer('pointerover', 'link', {});
    expect(played).toEqual(['hover', 'hover']);
  });

  it('goes quiet once stopped', () => {
    stop();
    pointer('pointerdown', 'plain', {});
    pointer('pointerover', 'plain', {});
    expect(played).toEqual([]);
  });
});
