// Reads a PowerPoint deck into slides: each slide's title and its lines of text with their levels.
import { scanXml, XmlRefused } from './xml.ts';
import { READ_REFUSED_XML, ReadFailure, readZipParts } from './zip.ts';

/** A line of a slide and how far it is indented. */
export interface SlideLine {
  readonly text: string;
  readonly level: number;
}

/** One slide: its title, when it has one, and its other lines. */
export interface Slide {
  readonly title: string | undefined;
  readonly lines: SlideLine[];
}

const SLIDE = /^ppt\/slides\/slide(\d+)\.xml$/;
const PRESENTATION = 'ppt/presentation.xml';

/** The sentence for an archive with neither a presentation nor slides. */
export const NOT_POWERPOINT = "This isn't a PowerPoint presentation.";

interface Shape {
  placeholder: string;
  paragraphs: SlideLine[];
}

/** The title and lines of one slide part. */
export function slideOf(xml: string): Slide {
  const shapes: Shape[] = [];
  let shape: Shape | undefined;
  let paragraph: { text: string; level: number } | undefined;
  let inRun = false;
  let inText = false;
  scanXml(xml, {
    open(name, attrs, selfClosing) {
      if (name === 'sp') {
        shape = { placeholder: '', paragraphs: [] };
      } else if (shape === undefined) {
        return;
      } else if (name === 'ph') {
        shape.placeholder = attrs.type ?? '';
      } else if (name === 'p' && !selfClosing) {
        paragraph = { text: '', level: 0 };
      } else if (name === 'pPr' && paragraph !== undefined) {
        const level = Number(attrs.lvl ?? '0');
        paragraph.level = Number.isInteger(level) && level >= 0 ? level : 0;
      } else if (name === 'r' || name === 'fld') {
        inRun = true;
      } else if (name === 't' && inRun) {
        inText = true;
      }
    },
    close(name) {
      if (name === 't') {
        inText = false;
      } else if (name === 'r' || name === 'fld') {
        inRun = false;
      } else if (name === 'p' && shape !== undefined && paragraph !== undefined) {
        const text = paragraph.text.trim();
        if (text !== '') {
          shape.paragraphs.push({ text, level: paragraph.level });
        }
        paragraph = undefined;
      } else if (name === 'sp' && shape !== undefined) {
        shapes.push(shape);
        shape = undefined;
      }
    },
    text(text) {
      if (inText && paragraph !== undefined) {
        paragraph.text += text;
      }
    },
  });
  const titled = shapes.find(
    (s) => (s.placeholder === 'title' || s.placeholder === 'ctrTitle') && s.paragraphs.length > 0,
  );
  const lines = shapes.filter((s) => s !== titled).flatMap((s) => s.paragraphs);
  if (titled !== undefined) {
    return { title: titled.paragraphs.map((p) => p.text).join(' '), lines };
  }
  const [first, ...rest] = lines;
  return first === undefined ? { title: undefined, lines: [] } : { title: first.text, lines: rest };
}

/** Reads a .pptx file into its slides in order, or throws a {@link ReadFailure}. */
export function readPptx(bytes: Uint8Array): Slide[] {
  const parts = readZipParts(bytes, (name) => name === PRESENTATION || SLIDE.test(name));
  const numbered: [number, string][] = [];
  for (const [name, xml] of parts) {
    const match = SLIDE.exec(name);
    if (match) {
      numbered.push([Number(match[1]), xml]);
    }
  }
  if (numbered.length === 0 && !parts.has(PRESENTATION)) {
    throw new ReadFailure(NOT_POWERPOINT);
  }
  numbered.sort((a, b) => a[0] - b[0]);
  try {
    return numbered.map(([, xml]) => slideOf(xml));
  } catch (error) {
    if (error instanceof XmlRefused) {
      throw new ReadFailure(READ_REFUSED_XML);
    }
    throw error;
  }
}
