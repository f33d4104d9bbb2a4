// Reads a Word document into headings, paragraphs, list items and tables: the body's text and its
// shape, nothing of its look.
import { scanXml, XmlRefused } from './xml.ts';
import { READ_REFUSED_XML, ReadFailure, readZipParts } from './zip.ts';

/** One block of a Word document. */
export type DocBlock =
  | { readonly type: 'heading'; readonly level: number; readonly text: string }
  | { readonly type: 'paragraph'; readonly text: string }
  | {
      readonly type: 'item';
      readonly ordered: boolean;
      readonly depth: number;
      readonly text: string;
    }
  | { readonly type: 'table'; readonly rows: string[][] };

const DOCUMENT = 'word/document.xml';
const NUMBERING = 'word/numbering.xml';

/** The sentence for an archive without a document part. */
export const NOT_WORD = "This isn't a Word document.";

/** The numbering instances whose list is numbered rather than bulleted. */
export function numberedInstances(xml: string): Set<string> {
  const abstractNumbered = new Map<string, boolean>();
  const instances = new Map<string, string>();
  let abstractId: string | undefined;
  let firstLevelSeen = false;
  let inLevel = false;
  let numId: string | undefined;
  scanXml(xml, {
    open(name, attrs) {
      if (name === 'abstractNum') {
        abstractId = attrs.abstractNumId ?? '';
        firstLevelSeen = false;
        abstractNumbered.set(abstractId, false);
      } else if (name === 'lvl' && abstractId !== undefined) {
        inLevel = !firstLevelSeen;
        firstLevelSeen = true;
      } else if (name === 'numFmt' && inLevel && abstractId !== undefined) {
        const format = attrs.val ?? '';
        abstractNumbered.set(abstractId, format !== '' && format !== 'bullet');
      } else if (name === 'num') {
        numId = attrs.numId ?? '';
      } else if (name === 'abstractNumId' && numId !== undefined) {
        instances.set(numId, attrs.val ?? '');
      }
    },
    close(name) {
      if (name === 'abstractNum') {
        abstractId = undefined;
      } else if (name === 'lvl') {
        inLevel = false;
      } else if (name === 'num') {
        numId = undefined;
      }
    },
  });
  const numbered = new Set<string>();
  for (const [id, abstract] of instances) {
    if (abstractNumbered.get(abstract) === true) {
      numbered.add(id);
    }
  }
  return numbered;
}

interface Paragraph {
  style: string;
  numId: string | undefined;
  level: number | undefined;
  hasNumbering: boolean;
  text: string;
}

/** What a paragraph's style and numbering make it. */
export function paragraphBlock(
  p: Readonly<Paragraph>,
  numbered: ReadonlySet<string>,
): DocBlock | undefined {
  const text = p.text.trim();
  if (text === '') {
    return undefined;
  }
  const style = p.style.toLowerCase().replace(/\s+/g, '');
  if (style === 'title') {
    return { type: 'heading', level: 1, text };
  }
  const heading = /^heading(\d)?$/.exec(style);
  if (heading) {
    const n = heading[1] === undefined ? 1 : Number(heading[1]);
    return { type: 'heading', level: Math.max(1, Math.min(4, n)), text };
  }
  if (p.hasNumbering || style.startsWith('list')) {
    const ordered = (p.numId !== undefined && numbered.has(p.numId)) || style.includes('number');
    return { type: 'item', ordered, depth: p.level ?? 0, text };
  }
  return { type: 'paragraph', text };
}

/** The blocks of a document part, given the numbered instances. */
export function documentBlocks(xml: string, numbered: ReadonlySet<string>): DocBlock[] {
  const blocks: DocBlock[] = [];
  const path: string[] = [];
  let paragraph: Paragraph | undefined;
  let paragraphDepth = 0;
  let runDepth = 0;
  let table: string[][] | undefined;
  let tableDepth = 0;
  let cell: string[] | undefined;
  // Fallback content repeats what its alternative already holds.
  let skipDepth = 0;
  scanXml(xml, {
    open(name, attrs, selfClosing) {
      if (!selfClosing) {
        path.push(name);
      }
      if (skipDepth > 0 || name === 'Fallback') {
        if (!selfClosing) {
          skipDepth++;
        }
        return;
      }
      const inBody = path.includes('body');
      if (!inBody) {
        return;
      }
      if (name === 'tbl') {
        tableDepth++;
        if (tableDepth === 1) {
          table = [];
        }
      } else if (name === 'tr' && tableDepth === 1) {
        table?.push([]);
      } else if (name === 'tc' && tableDepth === 1) {
        cell = [];
      } else if (name === 'p') {
        paragraphDepth++;
        if (paragraphDepth === 1) {
          paragraph = {
            style: '',
            numId: undefined,
            level: undefined,
            hasNumbering: false,
            text: '',
          };
        }
      } else if (paragraph !== undefined && paragraphDepth === 1) {
        if (name === 'pStyle' && path.includes('pPr')) {
          paragraph.style = attrs.val ?? '';
        } else if (name === 'numPr') {
          paragraph.hasNumbering = true;
        } else if (name === 'numId' && path.includes('numPr')) {
          paragraph.numId = attrs.val;
        } else if (name === 'ilvl' && path.includes('numPr')) {
          const level = Number(attrs.val);
          paragraph.level = Number.isInteger(level) && level >= 0 ? level : 0;
        } else if (name === 'r') {
          runDepth++;
        } else if (runDepth > 0 && name === 'tab') {
          paragraph.text += '\t';
        } else if (runDepth > 0 && (name === 'br' || name === 'cr')) {
          paragraph.text += '\n';
        }
      }
    },
    close(name) {
      if (path[path.length - 1] === name) {
        path.pop();
      }
      if (skipDepth > 0) {
        skipDepth--;
        return;
      }
      if (name === 'r' && runDepth > 0) {
        runDepth--;
      } else if (name === 'p' && paragraphDepth > 0) {
        paragraphDepth--;
        if (paragraphDepth === 0 && paragraph !== undefined) {
          if (cell !== undefined) {
            cell.push(paragraph.text.trim());
          } else if (tableDepth === 0) {
            const block = paragraphBlock(paragraph, numbered);
            if (block !== undefined) {
              blocks.push(block);
            }
          }
          paragraph = undefined;
        }
      } else if (name === 'tc' && tableDepth === 1 && cell !== undefined) {
        table?.[table.length - 1]?.push(cell.join('\n').trim());
        cell = undefined;
      } else if (name === 'tbl' && tableDepth > 0) {
        tableDepth--;
        if (tableDepth === 0 && table !== undefined) {
          blocks.push({ type: 'table', rows: table });
          table = undefined;
        }
      }
    },
    text(text) {
      if (skipDepth === 0 && paragraph !== undefined && runDepth > 0 && path.at(-1) === 't') {
        paragraph.text += text;
      }
    },
  });
  return blocks;
}

/** Reads a .docx file into its blocks, or throws a {@link ReadFailure} with the sentence to show. */
export function readDocx(bytes: Uint8Array): DocBlock[] {
  const parts = readZipParts(bytes, (name) => name === DOCUMENT || name === NUMBERING);
  const document = parts.get(DOCUMENT);
  if (document === undefined) {
    throw new ReadFailure(NOT_WORD);
  }
  try {
    const numbering = parts.get(NUMBERING);
    return documentBlocks(
      document,
      numbering === undefined ? new Set() : numberedInstances(numbering),
    );
  } catch (error) {
    if (error instanceof XmlRefused) {
      throw new ReadFailure(READ_REFUSED_XML);
    }
    throw error;
  }
}
