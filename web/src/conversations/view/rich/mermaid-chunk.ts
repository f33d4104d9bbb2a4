// The diagram library, loaded the first time a reply shows a finished diagram.
import mermaid from 'mermaid';
import { cleanDiagramSource } from './diagram-source.ts';
import { drawInScratch } from './diagram-scratch.ts';

/** The colours and font a diagram is drawn with, read from the page's style variables. */
export interface DiagramPalette {
  readonly dark: boolean;
  readonly background: string;
  readonly surface: string;
  readonly sunken: string;
  readonly text: string;
  readonly muted: string;
  readonly border: string;
  readonly accent: string;
  readonly font: string;
}

let configured: string | undefined;
// Drawings run one at a time: the library keeps global configuration between them.
let queue: Promise<unknown> = Promise.resolve();

// Settings a diagram's own text can never change, should any setting get past the cleaning.
const FIXED_SETTINGS = [
  'secure',
  'securityLevel',
  'startOnLoad',
  'maxTextSize',
  'suppressErrorRendering',
  'maxEdges',
  'htmlLabels',
  'flowchart',
  'themeCSS',
  'fontFamily',
  'altFontFamily',
  'dompurifyConfig',
  'theme',
  'themeVariables',
];

function configure(palette: DiagramPalette, colours: Readonly<Record<string, string>>): void {
  const key = JSON.stringify([palette, colours]);
  if (configured === key) {
    return;
  }
  mermaid.initialize({
    startOnLoad: false,
    // Strict: labels are sanitised, click bindings and scripts are dropped.
    securityLevel: 'strict',
    secure: FIXED_SETTINGS,
    theme: 'base',
    fontFamily: palette.font,
    // Labels as SVG text, not embedded HTML, so the drawing is plain SVG.
    htmlLabels: false,
    // An edge label sits on its line; a see-through background would let the line cross the text.
    themeCSS: '.edgeLabel rect { opacity: 1; }',
    themeVariables: {
      darkMode: palette.dark,
      background: palette.background,
      fontFamily: palette.font,
      primaryColor: palette.surface,
      primaryTextColor: palette.text,
      primaryBorderColor: palette.border,
      secondaryColor: palette.sunken,
      tertiaryColor: palette.background,
      lineColor: palette.muted,
      textColor: palette.text,
      mainBkg: palette.surface,
      nodeBorder: palette.border,
      clusterBkg: palette.sunken,
      titleColor: palette.text,
      edgeLabelBackground: palette.background,
      noteBkgColor: palette.sunken,
      noteTextColor: palette.text,
      actorBkg: palette.surface,
      actorBorder: palette.border,
      actorTextColor: palette.text,
      signalColor: palette.muted,
      signalTextColor: palette.text,
      // The colours the diagram asked for; they were checked to be colours and nothing else.
      ...colours,
    },
  });
  configured = key;
}

const SVG_NS = 'http://www.w3.org/2000/svg';

/**
 * Renders into `place` and answers the drawn SVG element itself. The library also serialises
 * and sanitises a text copy of the drawing; the page takes the element instead, so the copy is
 * left empty, since parsing the drawing's style attributes back from text trips the page policy.
 */
async function renderInto(place: HTMLElement, id: string, text: string): Promise<Element> {
  const rendering = mermaid.render(id, text, place);
  // The library builds its wrapper before its first pause, and serialises that wrapper at the end.
  const wrapper = place.firstElementChild;
  if (wrapper !== null) {
    Object.defineProperty(wrapper, 'innerHTML', { configurable: true, get: () => '' });
  }
  await rendering;
  const drawn = wrapper?.querySelector(`svg[id="${id}"]`);
  if (drawn === null || drawn === undefined) {
    throw new Error('the diagram library drew nothing');
  }
  return drawn;
}

/** Draws a diagram's text as an SVG element outside the page, or fails when it is not a diagram. */
export function drawDiagram(id: string, text: string, palette: DiagramPalette): Promise<Element> {
  const run = queue.then(async () => {
    const source = cleanDiagramSource(text);
    if (source.kind === 'refused') {
      throw new Error(`diagram refused: ${source.reason}`);
    }
    configure(palette, source.colours);
    await mermaid.parse(source.text);
    const { value: drawn, rules } = await drawInScratch((place) =>
      renderInto(place, id, source.text),
    );
    // The drawing is out of the page now, where a style element is inert; it carries its rules
    // along to be shown with it.
    const style = document.createElementNS(SVG_NS, 'style');
    style.textContent = rules.join('\n');
    drawn.insertBefore(style, drawn.firstChild);
    return drawn;
  });
  queue = run.catch(() => undefined);
  return run;
}
