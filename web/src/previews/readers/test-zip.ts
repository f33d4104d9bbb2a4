// Builds small Office archives for the reader tests.
import { strToU8, zipSync } from 'fflate';

/** A ZIP archive holding the given parts as text. */
export function zipOf(parts: Readonly<Record<string, string>>): Uint8Array {
  const files: Record<string, Uint8Array> = {};
  for (const [name, text] of Object.entries(parts)) {
    files[name] = strToU8(text);
  }
  return zipSync(files);
}

/** A Word body wrapped as a document part. */
export function documentXml(body: string): string {
  return `<?xml version="1.0" encoding="UTF-8" standalone="yes"?><w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"><w:body>${body}<w:sectPr><w:pgSz w:w="12240"/></w:sectPr></w:body></w:document>`;
}

/** A Word paragraph with an optional style and numbering. */
export function para(
  text: string,
  style?: string,
  numbering?: { id: string; level: number },
): string {
  const props =
    (style === undefined ? '' : `<w:pStyle w:val="${style}"/>`) +
    (numbering === undefined
      ? ''
      : `<w:numPr><w:ilvl w:val="${String(numbering.level)}"/><w:numId w:val="${numbering.id}"/></w:numPr>`);
  return `<w:p>${props === '' ? '' : `<w:pPr>${props}</w:pPr>`}<w:r><w:t xml:space="preserve">${text}</w:t></w:r></w:p>`;
}
