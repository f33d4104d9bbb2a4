// Small files of every kind a chat can preview, made here for the preview tests: Office archives
// through fflate, a PDF written by hand, a PNG and a WAV from their formats' own rules.
import { createRequire } from 'node:module';
import { join } from 'node:path';
import { crc32, deflateSync } from 'node:zlib';
import { repo } from './support.mjs';

const { strToU8, zipSync } = createRequire(join(repo, 'web/package.json'))('fflate');

/** A ZIP archive of text parts. */
export function zip(parts, level = 6) {
  const files = {};
  for (const [name, content] of Object.entries(parts)) {
    files[name] = typeof content === 'string' ? strToU8(content) : content;
  }
  return Buffer.from(zipSync(files, { level }));
}

const W = 'xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"';

function wordParagraph(text, style) {
  const props = style ? `<w:pPr><w:pStyle w:val="${style}"/></w:pPr>` : '';
  return `<w:p>${props}<w:r><w:t xml:space="preserve">${text}</w:t></w:r></w:p>`;
}

/** A Word document: a heading, a numbered list and a table. */
export function docx() {
  const body =
    wordParagraph('Plan for the quarter', 'Heading1') +
    wordParagraph('Hire two people', 'ListNumber') +
    wordParagraph('Ship the preview', 'ListNumber') +
    '<w:tbl><w:tr><w:tc>' + wordParagraph('Owner') + '</w:tc><w:tc>' + wordParagraph('Due') + '</w:tc></w:tr>' +
    '<w:tr><w:tc>' + wordParagraph('Ada') + wordParagraph('and Grace') + '</w:tc><w:tc>' + wordParagraph('March') + '</w:tc></w:tr></w:tbl>';
  return zip({
    '[Content_Types].xml': '<Types/>',
    'word/document.xml': `<?xml version="1.0" encoding="UTF-8"?><w:document ${W}><w:body>${body}</w:body></w:document>`,
  });
}

function slide(title, lines) {
  const shape = (ph, paragraphs) =>
    `<p:sp><p:nvSpPr><p:nvPr>${ph ? `<p:ph type="${ph}"/>` : ''}</p:nvPr></p:nvSpPr><p:txBody>${paragraphs
      .map((t) => `<a:p><a:r><a:t>${t}</a:t></a:r></a:p>`)
      .join('')}</p:txBody></p:sp>`;
  return `<?xml version="1.0"?><p:sld xmlns:a="a" xmlns:p="p"><p:cSld><p:spTree>${shape('title', [title])}${shape('', lines)}</p:spTree></p:cSld></p:sld>`;
}

/** A deck of three slides stored as 1, 2 and 10, listed out of order in the archive. */
export function pptx() {
  return zip({
    'ppt/presentation.xml': '<p:presentation xmlns:p="p"/>',
    'ppt/slides/slide10.xml': slide('Slide ten', ['Last words']),
    'ppt/slides/slide1.xml': slide('Opening slide', ['Why we are here']),
    'ppt/slides/slide2.xml': slide('Second slide', ['The numbers']),
  });
}

/** A workbook of two sheets, one with a date cell and a shared string. */
export function xlsx() {
  const sheet = (rows) => `<worksheet><sheetData>${rows}</sheetData></worksheet>`;
  return zip({
    'xl/workbook.xml': '<workbook xmlns:r="r"><sheets><sheet name="Sales" r:id="rId1"/><sheet name="Notes" r:id="rId2"/></sheets></workbook>',
    'xl/_rels/workbook.xml.rels':
      '<Relationships><Relationship Id="rId1" Target="worksheets/sheet1.xml"/><Relationship Id="rId2" Target="worksheets/sheet2.xml"/></Relationships>',
    'xl/styles.xml': '<styleSheet><cellXfs><xf numFmtId="0"/><xf numFmtId="14"/></cellXfs></styleSheet>',
    'xl/sharedStrings.xml': '<sst><si><t>Region</t></si><si><t>North</t></si></sst>',
    'xl/worksheets/sheet1.xml': sheet(
      '<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="inlineStr"><is><t>Day</t></is></c></row>' +
        '<row r="2"><c r="A2" t="s"><v>1</v></c><c r="B2" s="1"><v>45292</v></c></row>',
    ),
    'xl/worksheets/sheet2.xml': sheet('<row r="1"><c r="A1" t="inlineStr"><is><t>Second sheet note</t></is></c></row>'),
  });
}

/**
 * A PDF whose pages show `lines`, one page per entry; `extra` objects are added (an action that
 * runs script, say) and `catalogExtra` goes into the catalog; `padding` bytes of comment make it larger.
 */
export function pdf(pages, { catalogExtra = '', extra = [], padding = 0 } = {}) {
  const objects = [];
  const add = (body) => {
    objects.push(body);
    return objects.length;
  };
  const catalog = add('');
  const pagesId = add('');
  const font = add('<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>');
  const kids = pages.map((text) => {
    const stream = `BT /F1 24 Tf 72 700 Td (${text}) Tj ET`;
    const content = add(`<< /Length ${stream.length} >>\nstream\n${stream}\nendstream`);
    return add(
      `<< /Type /Page /Parent ${pagesId} 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 ${font} 0 R >> >> /Contents ${content} 0 R >>`,
    );
  });
  const extraIds = extra.map((body) => add(body));
  objects[catalog - 1] = `<< /Type /Catalog /Pages ${pagesId} 0 R ${catalogExtra.replace(/\{(\d+)\}/g, (_, i) => String(extraIds[Number(i)]))} >>`;
  objects[pagesId - 1] = `<< /Type /Pages /Kids [${kids.map((k) => `${k} 0 R`).join(' ')}] /Count ${kids.length} >>`;
  let out = '%PDF-1.4\n';
  if (padding > 0) {
    const line = `%${'x'.repeat(98)}\n`;
    out += line.repeat(Math.ceil(padding / line.length));
  }
  const offsets = [];
  objects.forEach((body, i) => {
    offsets.push(Buffer.byteLength(out, 'latin1'));
    out += `${i + 1} 0 obj\n${body}\nendobj\n`;
  });
  const xref = Buffer.byteLength(out, 'latin1');
  out += `xref\n0 ${objects.length + 1}\n0000000000 65535 f \n`;
  for (const at of offsets) {
    out += `${String(at).padStart(10, '0')} 00000 n \n`;
  }
  out += `trailer\n<< /Size ${objects.length + 1} /Root ${catalog} 0 R >>\nstartxref\n${xref}\n%%EOF\n`;
  return Buffer.from(out, 'latin1');
}

function pngChunk(type, data) {
  const length = Buffer.alloc(4);
  length.writeUInt32BE(data.length);
  const body = Buffer.concat([Buffer.from(type, 'latin1'), data]);
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(body) >>> 0);
  return Buffer.concat([length, body, crc]);
}

/** A 40 by 30 PNG in a single colour. */
export function png(width = 40, height = 30) {
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header[8] = 8; // bit depth
  header[9] = 2; // truecolour
  const row = Buffer.concat([Buffer.from([0]), Buffer.alloc(width * 3, 0x5a)]);
  const pixels = Buffer.concat(Array.from({ length: height }, () => row));
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    pngChunk('IHDR', header),
    pngChunk('IDAT', deflateSync(pixels)),
    pngChunk('IEND', Buffer.alloc(0)),
  ]);
}

/** Half a second of a 440 Hz tone as 8 kHz 16-bit mono WAV. */
export function wav() {
  const rate = 8000;
  const samples = rate / 2;
  const data = Buffer.alloc(samples * 2);
  for (let i = 0; i < samples; i++) {
    data.writeInt16LE(Math.round(8000 * Math.sin((2 * Math.PI * 440 * i) / rate)), i * 2);
  }
  const head = Buffer.alloc(44);
  head.write('RIFF', 0, 'latin1');
  head.writeUInt32LE(36 + data.length, 4);
  head.write('WAVEfmt ', 8, 'latin1');
  head.writeUInt32LE(16, 16);
  head.writeUInt16LE(1, 20);
  head.writeUInt16LE(1, 22);
  head.writeUInt32LE(rate, 24);
  head.writeUInt32LE(rate * 2, 28);
  head.writeUInt16LE(2, 32);
  head.writeUInt16LE(16, 34);
  head.write('data', 36, 'latin1');
  head.writeUInt32LE(data.length, 40);
  return Buffer.concat([head, data]);
}
