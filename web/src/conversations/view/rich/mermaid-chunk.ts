// The diagram library, loaded the first time a reply shows a finished diagram.
import mermaid from 'mermaid';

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

function configure(palette: DiagramPalette): void {
  const key = JSON.stringify(palette);
  if (configured === key) {
    return;
  }
  mermaid.initialize({
    startOnLoad: false,
    // Strict: labels are sanitised, click bindings and scripts are dropped.
    securityLevel: 'strict',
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
    configure(palette);
    try {
      await mermaid.parse(text);
      const { svg } = await mermaid.render(id, text);
      return svg;
    } finally {
      removeLeftovers(id);
    }
  });
  queue = run.catch(() => undefined);
  return run;
}
