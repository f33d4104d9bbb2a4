import { describe, expect, it } from 'vitest';
import { CHIP_LABELS, extensionOf, fileKind, previewKind } from './file-kind.ts';

const MB = 1024 * 1024;

describe('file kinds and previews', () => {
  it.each([
    // name, mime, kind, chip label
    ['photo.bin', 'image/PNG', 'image', 'IMG'],
    ['report', 'application/pdf', 'pdf', 'PDF'],
    ['report.PDF', '', 'pdf', 'PDF'],
    ['book.xlsx', '', 'sheet', 'XLS'],
    ['old.bin', 'application/vnd.ms-excel', 'sheet', 'XLS'],
    ['data.tsv', '', 'csv', 'CSV'],
    ['deck.odp', '', 'slides', 'PPT'],
    ['letter.rtf', '', 'doc', 'DOC'],
    ['song.mp3', 'audio/mpeg', 'audio', 'AUD'],
    ['clip', 'video/webm', 'video', 'VID'],
    ['backup.tar', '', 'archive', 'ZIP'],
    ['bundle', 'application/x-compressed', 'archive', 'ZIP'],
    ['main.rs', '', 'code', 'CODE'],
    ['script', 'text/x-python', 'code', 'CODE'],
    ['notes.log', '', 'text', 'TXT'],
    ['readme', 'text/plain', 'text', 'TXT'],
    ['.bashrc', '', 'other', 'FILE'],
    ['blob', 'application/octet-stream', 'other', 'FILE'],
    // The type wins over the extension in the table's order: a picture named .pdf is an image.
    ['scan.pdf', 'image/jpeg', 'image', 'IMG'],
    // An extension and a type that disagree go by whichever rule comes first.
    ['table.csv', 'application/pdf', 'pdf', 'PDF'],
    ['evil\u0000name\u001b.docx', '', 'doc', 'DOC'],
  ])('%s (%s) is %s', (name, mime, kind, label) => {
    const found = fileKind(name, mime);
    expect(found).toBe(kind);
    expect(CHIP_LABELS[found]).toBe(label);
  });

  it.each([
    ['a 3 MB CSV has no preview', 'big.csv', 'text/csv', 3 * MB, 'none'],
    ['a 3 MB PDF has one', 'big.pdf', 'application/pdf', 3 * MB, 'pdf'],
    ['an xls workbook has none', 'old.xls', '', 1000, 'none'],
    ['a 9 MB xlsx workbook has one', 'big.xlsx', '', 9 * MB, 'sheet'],
    ['an 11 MB xlsx workbook has none', 'big.xlsx', '', 11 * MB, 'none'],
    ['a docx up to 20 MB', 'a.docx', '', 20 * MB, 'doc'],
    ['a doc never', 'a.doc', '', 10, 'none'],
    ['a pptx up to 50 MB', 'a.pptx', '', 50 * MB, 'slides'],
    ['an SVG is shown as its source', 'logo.svg', 'image/svg+xml', 2 * MB, 'code'],
    ['a larger SVG has none', 'logo.svg', 'image/svg+xml', 2 * MB + 1, 'none'],
    ['a HEIC photo has none', 'a.heic', 'image/heic', 10, 'none'],
    ['a large image still has one', 'a.png', 'image/png', 25 * MB, 'image'],
    ['a CSV is a table', 'a.csv', '', 10, 'table'],
    ['Markdown by extension', 'notes.markdown', '', 10, 'markdown'],
    ['Markdown by type', 'notes', 'text/markdown', 10, 'markdown'],
    ['code', 'a.py', '', 2 * MB, 'code'],
    ['code over the limit', 'a.py', '', 2 * MB + 1, 'none'],
    ['text', 'a.txt', '', 0, 'text'],
    ['an archive never', 'a.zip', '', 10, 'none'],
    ['a file of no known kind never', 'a.bin', '', 10, 'none'],
  ])('%s', (_what, name, mime, size, preview) => {
    expect(previewKind(name, mime, size)).toBe(preview);
  });

  it('takes the text after the last dot, none when a dot starts the name', () => {
    expect(extensionOf('archive.tar.GZ')).toBe('gz');
    expect(extensionOf('.env')).toBe('');
    expect(extensionOf('noext')).toBe('');
  });
});
