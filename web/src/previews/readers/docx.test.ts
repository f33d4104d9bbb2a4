import { describe, expect, it } from 'vitest';
import { NOT_WORD, readDocx } from './docx.ts';
import { documentXml, para, zipOf } from './test-zip.ts';
import { READ_REFUSED_XML } from './zip.ts';

const NUMBERING = `<?xml version="1.0"?><w:numbering xmlns:w="w">
  <w:abstractNum w:abstractNumId="0"><w:lvl w:ilvl="0"><w:numFmt w:val="decimal"/></w:lvl><w:lvl w:ilvl="1"><w:numFmt w:val="bullet"/></w:lvl></w:abstractNum>
  <w:abstractNum w:abstractNumId="1"><w:lvl w:ilvl="0"><w:numFmt w:val="bullet"/></w:lvl><w:lvl w:ilvl="1"><w:numFmt w:val="decimal"/></w:lvl></w:abstractNum>
  <w:num w:numId="5"><w:abstractNumId w:val="0"/></w:num>
  <w:num w:numId="6"><w:abstractNumId w:val="1"/></w:num>
</w:numbering>`;

function docx(body: string, numbering?: string): Uint8Array {
  return zipOf({
    '[Content_Types].xml': '<Types/>',
    'word/document.xml': documentXml(body),
    ...(numbering === undefined ? {} : { 'word/numbering.xml': numbering }),
  });
}

describe('Word reader', () => {
  it('reads headings at their levels, capped at four', () => {
    const body = ['Title', 'Heading1', 'heading 2', 'Heading6', 'Heading']
      .map((s, i) => para(`h${String(i)}`, s))
      .join('');
    expect(readDocx(docx(body))).toEqual([
      { type: 'heading', level: 1, text: 'h0' },
      { type: 'heading', level: 1, text: 'h1' },
      { type: 'heading', level: 2, text: 'h2' },
      { type: 'heading', level: 4, text: 'h3' },
      { type: 'heading', level: 1, text: 'h4' },
    ]);
  });

  it('numbers lists by the first level of their abstract numbering, or by a "number" style', () => {
    const body =
      para('decimal', undefined, { id: '5', level: 0 }) +
      para('deeper still numbered', undefined, { id: '5', level: 1 }) +
      para('bullet', undefined, { id: '6', level: 0 }) +
      para('unknown instance', undefined, { id: '9', level: 2 }) +
      para('by style', 'ListNumber') +
      para('bullet style', 'ListBullet');
    expect(readDocx(docx(body, NUMBERING))).toEqual([
      { type: 'item', ordered: true, depth: 0, text: 'decimal' },
      { type: 'item', ordered: true, depth: 1, text: 'deeper still numbered' },
      { type: 'item', ordered: false, depth: 0, text: 'bullet' },
      { type: 'item', ordered: false, depth: 2, text: 'unknown instance' },
      { type: 'item', ordered: true, depth: 0, text: 'by style' },
      { type: 'item', ordered: false, depth: 0, text: 'bullet style' },
    ]);
  });

  it('joins a cell’s paragraphs with line breaks and keeps tables in body order', () => {
    const table =
      '<w:tbl><w:tblPr/><w:tr><w:tc>' +
      para('one') +
      para('two') +
      '</w:tc><w:tc>' +
      para(' solo ') +
      '</w:tc></w:tr><w:tr><w:tc>' +
      para('') +
      '</w:tc></w:tr></w:tbl>';
    expect(readDocx(docx(para('before') + table + para('after')))).toEqual([
      { type: 'paragraph', text: 'before' },
      { type: 'table', rows: [['one\ntwo', 'solo'], ['']] },
      { type: 'paragraph', text: 'after' },
    ]);
  });

  it('reads tabs and breaks in runs, skips empty paragraphs and style tab stops', () => {
    const body =
      '<w:p><w:pPr><w:tabs><w:tab w:val="left" w:pos="720"/></w:tabs></w:pPr><w:r><w:t>a</w:t><w:tab/><w:t>b</w:t><w:br/><w:t>c</w:t></w:r></w:p>' +
      '<w:p><w:r><w:t>   </w:t></w:r></w:p><w:p/>' +
      '<w:p><w:hyperlink><w:r><w:t>link &amp; text</w:t></w:r></w:hyperlink><w:r><w:delText>gone</w:delText></w:r></w:p>';
    expect(readDocx(docx(body))).toEqual([
      { type: 'paragraph', text: 'a\tb\nc' },
      { type: 'paragraph', text: 'link & text' },
    ]);
  });

  it('fails clearly without a document part, on a cut file and on declared entities', () => {
    expect(() => readDocx(zipOf({ 'word/other.xml': '<x/>' }))).toThrow(NOT_WORD);
    const whole = docx(para('text'));
    expect(() => readDocx(whole.subarray(0, whole.length - 30))).toThrow(/damaged/);
    const entity = zipOf({
      'word/document.xml':
        '<?xml version="1.0"?><!DOCTYPE w [<!ENTITY big "aaaaaaaa"><!ENTITY b2 "&big;&big;">]><w:document xmlns:w="w"><w:body><w:p><w:r><w:t>&b2;</w:t></w:r></w:p></w:body></w:document>',
    });
    expect(() => readDocx(entity)).toThrow(READ_REFUSED_XML);
  });

  it('leaves undeclared entity references as written', () => {
    expect(readDocx(docx(para('&unknown; &#65;&#x42;')))).toEqual([
      { type: 'paragraph', text: '&unknown; AB' },
    ]);
  });
});
