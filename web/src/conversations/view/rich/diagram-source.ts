// What of a diagram's own text reaches the diagram library. A reply's diagram may pick colours,
// nothing else of the settings the page fixes, and may not pull in pictures from anywhere.

/** A diagram's text cleaned for drawing, or refused. */
export type DiagramSource =
  | {
      readonly kind: 'drawable';
      /** The diagram without directives or settings; a front-matter title is kept. */
      readonly text: string;
      /** Colour theme variables the diagram asked for, by name. */
      readonly colours: Readonly<Record<string, string>>;
    }
  | { readonly kind: 'refused'; readonly reason: string };

// The same shapes the library recognises, so that nothing it would read as settings stays behind.
const FRONT_MATTER = /^([^\S\n\r]*)-{3}\s*[\n\r](.*?)[\n\r]\1-{3}\s*[\n\r]+/s;
const DIRECTIVE = /%{2}\{(?:(?!\}%{2})[\s\S])*(?:\}%{2}|$)/g;
const TITLE = /^title:[^\S\n]*(.*)$/m;

// Colours only: hexadecimal, the functional notations with numbers, or a name made of letters.
const COLOUR =
  /^(?:#[0-9a-fA-F]{3,8}|(?:rgb|rgba|hsl|hsla)\(\s*[\d.%]+(?:\s*[,/\s]\s*[\d.%]+){2,3}\s*\)|[a-zA-Z]{3,30})$/;
const COLOUR_PAIR =
  /["']?([A-Za-z][A-Za-z0-9]*)["']?\s*:\s*(?:"([^"\n]*)"|'([^'\n]*)'|([^\s,}'"]+))/g;
// Theme variables that hold colours, by the way the library names them.
const COLOUR_NAME =
  /(?:color|colour|bkg|background|border|fill|stroke)\d*$|^(?:pie|cScale|cScaleLabel|git|fillType)\d+$/i;

// Nodes drawn as pictures fetched from an address: `A@{ img: "https://…" }`.
const IMAGE_SHAPE = /@\{[^}]*\b(?:img|image)\s*:/i;

function coloursIn(settings: string, into: Record<string, string>): void {
  for (const match of settings.matchAll(COLOUR_PAIR)) {
    const [, name = '', double, single, bare] = match;
    const colour = (double ?? single ?? bare ?? '').trim();
    if (COLOUR_NAME.test(name) && COLOUR.test(colour)) {
      into[name] = colour;
    }
  }
}

/** Strips settings from a diagram's text, keeping the colours it asked for; refuses pictures. */
export function cleanDiagramSource(text: string): DiagramSource {
  const colours: Record<string, string> = {};
  let body = text.replace(/\r\n?/g, '\n');
  let title: string | undefined;
  const front = FRONT_MATTER.exec(body);
  if (front) {
    const settings = front[2] ?? '';
    title = TITLE.exec(settings)?.[1]?.trim();
    coloursIn(settings, colours);
    body = body.slice(front[0].length);
  }
  body = body.replace(DIRECTIVE, (directive) => {
    coloursIn(directive, colours);
    return '';
  });
  if (IMAGE_SHAPE.test(body)) {
    return { kind: 'refused', reason: 'image shapes load pictures from outside the page' };
  }
  const head =
    title !== undefined && title !== '' ? `---\ntitle: ${JSON.stringify(title)}\n---\n` : '';
  return { kind: 'drawable', text: head + body, colours };
}
