// The benchmark's inputs, made the same way on every run: a CSV file and an Excel workbook at the
// readers' caps, and a PDF of fifty pages.
import { createRequire } from 'node:module';
import { fileURLToPath } from 'node:url';

const web = fileURLToPath(new URL('../../web/package.json', import.meta.url));
const { strToU8, zipSync } = createRequire(web)('fflate');

function generator(seed) {
  let state = seed >>> 0 || 1;
  return () => {
    state ^= state << 13;
    state ^= state >>> 17;
    state ^= state << 5;
    return (state >>> 0) / 0x100000000;
  };
}

const WORDS = 'north south east west pear fig kiwi plum lime team plan ship launch review'.split(' ');

/** 5,000 rows of 12 columns: words, numbers with thousands commas, quoted cells with commas, quotes and line breaks. */
export function csvAtCap(rows = 5000, columns = 12) {
  const next = generator(7);
  const lines = [];
  for (let r = 0; r < rows; r++) {
    const cells = [];
    for (let c = 0; c < columns; c++) {
      const roll = next();
      const word = WORDS[Math.floor(next() * WORDS.length)];
      if (r === 0) cells.push(`column ${c}`);
      else if (roll < 0.3) cells.push(String(Math.floor(next() * 100000)));
      else if (roll < 0.45) cells.push(`"${Math.floor(next() * 9000 + 1000).toLocaleString('en-US')}"`);
      else if (roll < 0.55) cells.push(`"${word}, ""quoted""\n${word}"`);
      else cells.push(`${word} ${word}`);
    }
    lines.push(cells.join(','));
  }
  return `${lines.join('\r\n')}\r\n`;
}

/** A workbook of 2,000 rows by 100 columns: shared strings, inline strings, numbers and dates. */
export function xlsxAtCap(rows = 2000, columns = 100) {
  const next = generator(11);
  const strings = WORDS.map((w, i) => `<si><t>${w} ${i}</t></si>`).join('');
  const letters = (n) => {
    let s = '';
    for (let v = n + 1; v > 0; v = Math.floor((v - 1) / 26)) s = String.fromCharCode(65 + ((v - 1) % 26)) + s;
    return s;
  };
  const body = [];
  for (let r = 1; r <= rows; r++) {
    const cells = [];
    for (let c = 0; c < columns; c++) {
      const ref = `${letters(c)}${r}`;
      const roll = next();
      if (roll < 0.35) cells.push(`<c r="${ref}" t="s"><v>${Math.floor(next() * WORDS.length)}</v></c>`);
      else if (roll < 0.4) cells.push(`<c r="${ref}" t="inlineStr"><is><t>inline ${r}</t></is></c>`);
      else if (roll < 0.5) cells.push(`<c r="${ref}" s="1"><v>${45000 + Math.floor(next() * 1000)}</v></c>`);
      else cells.push(`<c r="${ref}"><v>${(next() * 10000).toFixed(2)}</v></c>`);
    }
    body.push(`<row r="${r}">${cells.join('')}</row>`);
  }
  const parts = {
    '[Content_Types].xml':
      '<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"><Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/><Default Extension="xml" ContentType="application/xml"/><Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/><Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/><Override PartName="/xl/sharedStrings.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml"/><Override PartName="/xl/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"/></Types>',
    '_rels/.rels':
      '<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/></Relationships>',
    'xl/workbook.xml':
      '<?xml version="1.0" encoding="UTF-8"?><workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets><sheet name="Data" sheetId="1" r:id="rId1"/></sheets></workbook>',
    'xl/_rels/workbook.xml.rels':
      '<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/><Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/><Relationship Id="rId3" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/></Relationships>',
    'xl/styles.xml':
      '<?xml version="1.0" encoding="UTF-8"?><styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><fonts count="1"><font/></fonts><fills count="1"><fill/></fills><borders count="1"><border/></borders><cellStyleXfs count="1"><xf numFmtId="0"/></cellStyleXfs><cellXfs count="2"><xf numFmtId="0" xfId="0"/><xf numFmtId="14" xfId="0" applyNumberFormat="1"/></cellXfs></styleSheet>',
    'xl/sharedStrings.xml': `<?xml version="1.0" encoding="UTF-8"?><sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" count="${WORDS.length}" uniqueCount="${WORDS.length}">${strings}</sst>`,
    'xl/worksheets/sheet1.xml': `<?xml version="1.0" encoding="UTF-8"?><worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>${body.join('')}</sheetData></worksheet>`,
  };
  const files = {};
  for (const [name, text] of Object.entries(parts)) files[name] = strToU8(text);
  return zipSync(files, { level: 6 });
}

/** A PDF of `count` text pages with a few lines each. */
export function pdfPages(count = 50) {
  const objects = [];
  const add = (body) => objects.push(body);
  add(''); // catalog
  add(''); // pages
  add('<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>');
  const kids = [];
  for (let p = 1; p <= count; p++) {
    let stream = 'BT /F1 14 Tf 72 740 Td 18 TL';
    for (let l = 0; l < 30; l++) stream += ` (Page ${p}, line ${l + 1}: the quick brown fox jumps over the lazy dog.) '`;
    stream += ' ET';
    add(`<< /Length ${stream.length} >>\nstream\n${stream}\nendstream`);
    const content = objects.length;
    add(`<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 3 0 R >> >> /Contents ${content} 0 R >>`);
    kids.push(objects.length);
  }
  objects[0] = '<< /Type /Catalog /Pages 2 0 R >>';
  objects[1] = `<< /Type /Pages /Kids [${kids.map((k) => `${k} 0 R`).join(' ')}] /Count ${count} >>`;
  let out = '%PDF-1.4\n';
  const offsets = objects.map((body, i) => {
    const at = out.length;
    out += `${i + 1} 0 obj\n${body}\nendobj\n`;
    return at;
  });
  const xref = out.length;
  out += `xref\n0 ${objects.length + 1}\n0000000000 65535 f \n`;
  for (const at of offsets) out += `${String(at).padStart(10, '0')} 00000 n \n`;
  out += `trailer\n<< /Size ${objects.length + 1} /Root 1 0 R >>\nstartxref\n${xref}\n%%EOF\n`;
  return Buffer.from(out, 'latin1');
}
