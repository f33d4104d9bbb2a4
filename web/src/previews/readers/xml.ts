// A small streaming reader for the XML parts of Office files. It knows only the five predefined
// entities and character references: a document type declaration is refused outright, so no
// entity a file declares is ever expanded, and nothing is fetched.

/** Thrown when a part is not XML this reader accepts. */
export class XmlRefused extends Error {}

/** What a scan reports, in document order. Names are local: the prefix before ":" is dropped. */
export interface XmlHandler {
  readonly open?: (
    name: string,
    attrs: Readonly<Record<string, string>>,
    selfClosing: boolean,
  ) => void;
  readonly close?: (name: string) => void;
  readonly text?: (text: string) => void;
}

const PREDEFINED: Readonly<Record<string, string>> = {
  lt: '<',
  gt: '>',
  amp: '&',
  quot: '"',
  apos: "'",
};

/** Replaces the predefined entities and character references; any other reference stays as written. */
export function decodeText(raw: string): string {
  if (!raw.includes('&')) {
    return raw;
  }
  return raw.replace(/&(#x[0-9a-fA-F]+|#[0-9]+|[A-Za-z]+);/g, (whole, ref: string) => {
    if (ref.startsWith('#')) {
      const code = ref[1] === 'x' ? parseInt(ref.slice(2), 16) : parseInt(ref.slice(1), 10);
      return code > 0 && code <= 0x10ffff ? String.fromCodePoint(code) : whole;
    }
    return PREDEFINED[ref] ?? whole;
  });
}

function localName(qualified: string): string {
  const colon = qualified.indexOf(':');
  return colon < 0 ? qualified : qualified.slice(colon + 1);
}

const ATTRIBUTE = /([^\s=/>]+)\s*=\s*(?:"([^"]*)"|'([^']*)')/g;

function readAttributes(source: string): Record<string, string> {
  const attrs: Record<string, string> = {};
  if (source.trim() === '') {
    return attrs;
  }
  ATTRIBUTE.lastIndex = 0;
  for (let m = ATTRIBUTE.exec(source); m !== null; m = ATTRIBUTE.exec(source)) {
    attrs[localName(m[1] ?? '')] = decodeText(m[2] ?? m[3] ?? '');
  }
  return attrs;
}

function find(xml: string, what: string, from: number): number {
  const at = xml.indexOf(what, from);
  if (at < 0) {
    throw new XmlRefused('The XML ends in the middle of a tag.');
  }
  return at;
}

/** Reads `xml` from start to end, reporting tags and text to `handler`. */
export function scanXml(xml: string, handler: XmlHandler): void {
  let at = 0;
  const length = xml.length;
  while (at < length) {
    const lt = xml.indexOf('<', at);
    if (lt < 0) {
      handler.text?.(decodeText(xml.slice(at)));
      return;
    }
    if (lt > at) {
      handler.text?.(decodeText(xml.slice(at, lt)));
    }
    const next = xml.charCodeAt(lt + 1);
    if (next === 0x3f /* ? */) {
      at = find(xml, '?>', lt + 2) + 2;
    } else if (next === 0x21 /* ! */) {
      if (xml.startsWith('<!--', lt)) {
        at = find(xml, '-->', lt + 4) + 3;
      } else if (xml.startsWith('<![CDATA[', lt)) {
        const end = find(xml, ']]>', lt + 9);
        handler.text?.(xml.slice(lt + 9, end));
        at = end + 3;
      } else {
        // A DOCTYPE may declare entities; no Office part needs one, so none is read.
        throw new XmlRefused('The XML declares a document type, which is not read.');
      }
    } else if (next === 0x2f /* / */) {
      const end = find(xml, '>', lt + 2);
      handler.close?.(localName(xml.slice(lt + 2, end).trim()));
      at = end + 1;
    } else {
      const end = tagEnd(xml, lt + 1);
      const selfClosing = xml.charCodeAt(end - 1) === 0x2f;
      const body = xml.slice(lt + 1, selfClosing ? end - 1 : end);
      const space = body.search(/[\s]/);
      const name = localName(space < 0 ? body : body.slice(0, space));
      handler.open?.(name, space < 0 ? {} : readAttributes(body.slice(space)), selfClosing);
      if (selfClosing) {
        handler.close?.(name);
      }
      at = end + 1;
    }
  }
}

// The ">" that ends a start tag, skipping any inside quoted attribute values.
function tagEnd(xml: string, from: number): number {
  let quote = 0;
  for (let i = from; i < xml.length; i++) {
    const c = xml.charCodeAt(i);
    if (quote !== 0) {
      if (c === quote) {
        quote = 0;
      }
    } else if (c === 0x22 || c === 0x27) {
      quote = c;
    } else if (c === 0x3e) {
      return i;
    }
  }
  throw new XmlRefused('The XML ends in the middle of a tag.');
}
