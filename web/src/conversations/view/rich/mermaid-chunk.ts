// The diagram library, loaded the first time a reply shows a finished diagram.
import mermaid from 'mermaid';
import { cleanDiagramSource } from './diagram-source.ts';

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
    // Labels as SVG text, not embedded HTML, so the drawing parses as plain SVG.
    htmlLabels: false,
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

function removeLeftovers(id: string): void {
  // A failed drawing can leave its scratch element behind in the page.
  for (const leftover of [document.getElementById(id), document.getElementById(`d${id}`)]) {
    if (leftover?.closest('.korvi-rich-diagram-svg') === null) {
      leftover.remove();
    }
  }
}

/** Draws a diagram's text as SVG markup, or fails when the text is not a diagram. */
export function drawDiagram(id: string, text: string, palette: DiagramPalette): Promise<string> {
  const run = queue.then(async () => {
    const source = cleanDiagramSource(text);
    if (source.kind === 'refused') {
      throw new Error(`diagram refused: ${source.reason}`);
    }
    configure(palette, source.colours);
    try {
      await mermaid.parse(source.text);
      const { svg } = await mermaid.render(id, source.text);
      return svg;
    } finally {
      removeLeftovers(id);
    }
  });
  queue = run.catch(() => undefined);
  return run;
}
