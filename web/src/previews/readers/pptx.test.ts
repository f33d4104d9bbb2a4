import { describe, expect, it } from 'vitest';
import { NOT_POWERPOINT, readPptx } from './pptx.ts';
import { zipOf } from './test-zip.ts';

function shape(paragraphs: string[], placeholder?: string): string {
  const ph = placeholder === undefined ? '' : `<p:ph type="${placeholder}"/>`;
  const body = paragraphs
    .map((p) => {
      const [level, text] = p.startsWith('>') ? ['1', p.slice(1)] : ['0', p];
      return `<a:p><a:pPr lvl="${level}"/><a:r><a:rPr lang="en-US"/><a:t>${text}</a:t></a:r></a:p>`;
    })
    .join('');
  return `<p:sp><p:nvSpPr><p:cNvPr id="2" name="x"/><p:cNvSpPr/><p:nvPr>${ph}</p:nvPr></p:nvSpPr><p:txBody><a:bodyPr/>${body}</p:txBody></p:sp>`;
}

function slide(...shapes: string[]): string {
  return `<?xml version="1.0"?><p:sld xmlns:a="a" xmlns:p="p"><p:cSld><p:spTree>${shapes.join('')}</p:spTree></p:cSld></p:sld>`;
}

describe('PowerPoint reader', () => {
  it('orders slides by their number, 1, 2, 10, whatever the archive order', () => {
    const deck = zipOf({
      'ppt/presentation.xml': '<p:presentation xmlns:p="p"/>',
      'ppt/slides/slide10.xml': slide(shape(['Ten'], 'title')),
      'ppt/slides/slide2.xml': slide(shape(['Two'], 'title')),
      'ppt/slides/slide1.xml': slide(shape(['One'], 'ctrTitle')),
      'ppt/slides/_rels/slide1.xml.rels': '<Relationships/>',
      'ppt/slideLayouts/slideLayout1.xml': slide(shape(['Layout'], 'title')),
    });
    expect(readPptx(deck).map((s) => s.title)).toEqual(['One', 'Two', 'Ten']);
  });

  it('takes the title placeholder’s text as the title and the rest as lines with levels', () => {
    const deck = zipOf({
      'ppt/slides/slide1.xml': slide(
        shape(['Body first', '>indented', '   ']),
        shape([], 'title'),
        shape(['Quarterly', 'review'], 'title'),
        shape(['Second title shape'], 'title'),
      ),
    });
    expect(readPptx(deck)).toEqual([
      {
        title: 'Quarterly review',
        lines: [
          { text: 'Body first', level: 0 },
          { text: 'indented', level: 1 },
          { text: 'Second title shape', level: 0 },
        ],
      },
    ]);
  });

  it('uses the first line as the title when no title placeholder has text', () => {
    const deck = zipOf({
      'ppt/slides/slide1.xml': slide(shape(['First line', 'second'], 'body')),
      'ppt/slides/slide2.xml': slide(shape([])),
    });
    expect(readPptx(deck)).toEqual([
      { title: 'First line', lines: [{ text: 'second', level: 0 }] },
      { title: undefined, lines: [] },
    ]);
  });

  it('reads an empty deck as no slides and refuses an archive that is no deck', () => {
    expect(readPptx(zipOf({ 'ppt/presentation.xml': '<p:presentation xmlns:p="p"/>' }))).toEqual(
      [],
    );
    expect(() => readPptx(zipOf({ 'word/document.xml': '<w/>' }))).toThrow(NOT_POWERPOINT);
  });
});
