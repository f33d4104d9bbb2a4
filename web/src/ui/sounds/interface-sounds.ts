// One pair of document listeners gives every control its click and hover sound, so no control
// has to know about sounds and new controls get them for free.
import type { ToneName } from './tones.ts';

/** Marks an element whose hovering plays its own sound (tooltips); the hover tick stays quiet. */
export const OWN_HOVER_SOUND_ATTRIBUTE = 'data-korvi-own-hover-sound';

/** Hover ticks closer together than this are dropped, so sweeping across a toolbar stays calm. */
export const HOVER_GAP_MS = 45;

const INTERACTIVE = [
  'button',
  'a[href]',
  'select',
  'summary',
  'label',
  ...[
    'button',
    'tab',
    'menuitem',
    'menuitemcheckbox',
    'menuitemradio',
    'radio',
    'switch',
    'option',
  ].map((role) => `[role="${role}"]`),
].join(', ');

function isDisabled(element: Element): boolean {
  if (element.matches(':disabled') || element.closest('[aria-disabled="true"], [data-disabled]')) {
    return true;
  }
  if (element instanceof HTMLLabelElement) {
    const control = element.control;
    return control === null || control.matches(':disabled');
  }
  return false;
}

/** The enabled interactive element an event target belongs to, if any. */
export function interactiveElementOf(target: EventTarget | null): Element | undefined {
  if (!(target instanceof Element)) {
    return undefined;
  }
  const element = target.closest(INTERACTIVE);
  return element === null || isDisabled(element) ? undefined : element;
}

/** What the listeners need besides the document. */
export interface InterfaceSoundOptions {
  readonly play: (tone: ToneName) => void;
  /** Milliseconds on some steady clock; tests pass their own. */
  readonly now?: () => number;
}

/** Starts the click and hover sounds on a document; answers the function that stops them. */
export function startInterfaceSounds(
  doc: Document,
  { play, now = () => performance.now() }: InterfaceSoundOptions,
): () => void {
  let hovered: Element | undefined;
  let lastHover = Number.NEGATIVE_INFINITY;

  const pressed = (event: PointerEvent) => {
    if (event.button === 0 && interactiveElementOf(event.target) !== undefined) {
      play('click');
    }
  };

  const over = (event: PointerEvent) => {
    if (event.pointerType !== 'mouse') {
      return;
    }
    const element = interactiveElementOf(event.target);
    if (element === hovered) {
      return;
    }
    hovered = element;
    if (!element || element.closest(`[${OWN_HOVER_SOUND_ATTRIBUTE}]`)) {
      return;
    }
    const at = now();
    if (at - lastHover < HOVER_GAP_MS) {
      return;
    }
    lastHover = at;
    play('hover');
  };

  doc.addEventListener('pointerdown', pressed, true);
  doc.addEventListener('pointerover', over, true);
  return () => {
    doc.removeEventListener('pointerdown', pressed, true);
    doc.removeEventListener('pointerover', over, true);
  };
}
