import { describe, expect, it } from 'vitest';
import { zipOf } from './test-zip.ts';
import { columnOf, isDateFormat, NOT_EXCEL, readXlsx, serialDate } from './xlsx.ts';

const STYLES = `<styleSheet xmlns="s"><numFmts count="2"><numFmt numFmtId="164" formatCode="dd/mm/yyyy\\ hh:mm"/><numFmt numFmtId="165" formatCode="#,##0.00&quot;days&quot;"/></numFmts>
<cellStyleXfs count="1"><xf numFmtId="14"/></cellStyleXfs>
<cellXfs count="4"><xf numFmtId="0"/><xf numFmtId="14"/><xf numFmtId="164"/><xf numFmtId="165"/></cellXfs></styleSheet>`;

function sheetXml(rows: string): string {
  return `<?xml version="1.0"?><worksheet xmlns="m"><sheetData>${rows}</sheetData></worksheet>`;
}

function workbook(sheets: Record<string, string>, extra: Record<string, string> = {}): Uint8Array {
  const names = Object.keys(sheets);
  const entries = names.map(
    (name, i) => `<sheet name="${name}" sheetId="${String(i + 1)}" r:id="rId${String(i + 1)}"/>`,
  );
  const rels = names.map(
    (_, i) =>
      `<Relationship Id="rId${String(i + 1)}" Target="worksheets/sheet${String(i + 1)}.xml"/>`,
  );
  const parts: Record<string, string> = {
    'xl/workbook.xml': `<workbook xmlns:r="r"><sheets>${entries.join('')}</sheets></workbook>`,
    'xl/_rels/workbook.xml.rels': `<Relationships>${rels.join('')}</Relationships>`,
    'xl/styles.xml': STYLES,
    'xl/sharedStrings.xml':
      '<sst><si><t>shared</t></si><si><r><t>rich </t></r><r><t>text</t></r><rPh><t>reading</t></rPh></si></sst>',
    ...extra,
  };
  names.forEach((name, i) => {
    parts[`xl/worksheets/sheet${String(i + 1)}.xml`] = sheetXml(sheets[name] ?? '');
  });
  return zipOf(parts);
}

describe('Excel reader', () => {
  it('writes dates by built-in and custom formats, and leaves other numbers as written', () => {
    const row =
      '<row r="1"><c r="A1" s="1"><v>45292</v></c><c r="B1" s="2"><v>45292.5</v></c>' +
      '<c r="C1" s="3"><v>45292</v></c><c r="D1" s="0"><v>45292.25</v></c>' +
      '<c r="E1" s="1" t="str"><v>45292</v></c><c r="F1" s="1"><v></v></c></row>';
    expect(readXlsx(workbook({ Dates: row }))[0]?.rows).toEqual([
      ['2024-01-01', '2024-01-01 12:00', '45292', '45292.25', '45292', ''],
    ]);
  });

  it.each([
    [14, undefined, true],
    [22, undefined, true],
    [47, undefined, true],
    [23, undefined, false],
    [164, 'yyyy-mm-dd', true],
    [165, '#,##0.00', false],
    [166, '"day "0', false],
    [167, '[Red]0.0', false],
    [168, 'h:mm AM/PM "on" d', true],
  ])('format %i %s is a date: %s', (id, code, date) => {
    expect(isDateFormat(id, code)).toBe(date);
  });

  it('reads shared, rich, inline and boolean cells and fills a reference gap with empty cells', () => {
    const rows =
      '<row r="1"><c r="A1" t="s"><v>0</v></c><c r="D1" t="s"><v>1</v></c></row>' +
      '<row r="3"><c t="inlineStr"><is><t>inline</t></is></c><c t="b"><v>1</v></c><c t="b"><v>0</v></c><c t="e"><v>#DIV/0!</v></c></row>';
    expect(readXlsx(workbook({ Strings: rows }))[0]?.rows).toEqual([
      ['shared', '', '', 'rich text'],
      [],
      ['inline', 'TRUE', 'FALSE', '#DIV/0!'],
    ]);
  });

  it('reads 2,000 of 2,001 rows and says there were more; drops trailing empty rows', () => {
    const many = Array.from(
      { length: 2001 },
      (_, i) => `<row r="${String(i + 1)}"><c r="A${String(i + 1)}"><v>${String(i)}</v></c></row>`,
    ).join('');
    const [sheet] = readXlsx(workbook({ Big: many }));
    expect(sheet?.rows).toHaveLength(2000);
    expect(sheet?.rows.at(-1)).toEqual(['1999']);
    expect(sheet?.more).toBe(true);

    const trailing = '<row r="1"><c><v>1</v></c></row><row r="2"><c><v></v></c></row><row r="5"/>';
    expect(readXlsx(workbook({ T: trailing }))[0]).toEqual({
      name: 'T',
      rows: [['1']],
      more: false,
    });
  });

  it('skips columns past the hundredth', () => {
    const row = `<row r="1"><c r="CV1"><v>100th</v></c><c r="CW1"><v>101st</v></c><c><v>next</v></c></row>`;
    const cells = readXlsx(workbook({ Wide: row }))[0]?.rows[0];
    expect(cells).toHaveLength(100);
    expect(cells?.[99]).toBe('100th');
    expect(columnOf('A1')).toBe(0);
    expect(columnOf('Z9')).toBe(25);
    expect(columnOf('AA1')).toBe(26);
    expect(columnOf('12')).toBeUndefined();
  });

  it('finds sheets through their relationships, else by position, and names unnamed ones', () => {
    const book = zipOf({
      'xl/workbook.xml':
        '<workbook><sheets><sheet name="Moved" r:id="rA"/><sheet name="" r:id="missing"/></sheets></workbook>',
      'xl/_rels/workbook.xml.rels':
        '<Relationships><Relationship Id="rA" Target="/xl/other/place.xml"/></Relationships>',
      'xl/other/place.xml': sheetXml('<row><c t="inlineStr"><is><t>moved</t></is></c></row>'),
      'xl/worksheets/sheet2.xml': sheetXml('<row><c><v>2</v></c></row>'),
    });
    expect(readXlsx(book)).toEqual([
      { name: 'Moved', rows: [['moved']], more: false },
      { name: 'Sheet 2', rows: [['2']], more: false },
    ]);
  });

  it('refuses a file without a workbook part', () => {
    expect(() => readXlsx(zipOf({ 'word/document.xml': '<w/>' }))).toThrow(NOT_EXCEL);
  });

  it('writes serials as UTC dates across month ends and leap days', () => {
    expect(serialDate(60)).toBe('1900-02-28');
    expect(serialDate(45351)).toBe('2024-02-29');
    expect(serialDate(45351.999999)).toBe('2024-03-01 00:00');
  });
});
