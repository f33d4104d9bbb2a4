import { zipSync } from 'fflate';
import { describe, expect, it } from 'vitest';
import { readDocx } from './docx.ts';
import { documentXml, para, zipOf } from './test-zip.ts';
import { DAMAGED, MAX_UNPACKED_BYTES, readZipParts, TOO_BIG_UNPACKED } from './zip.ts';

describe('archive guard', () => {
  it('refuses a part that packs far tighter than any document', () => {
    // 16 MiB of zeros packs to about 16 KiB: a ratio near 1000.
    const bomb = zipSync({ 'word/document.xml': new Uint8Array(16 * 1024 * 1024) }, { level: 9 });
    expect(() => readZipParts(bomb, () => true)).toThrow(TOO_BIG_UNPACKED);
    expect(() => readDocx(bomb)).toThrow(TOO_BIG_UNPACKED);
  });

  it('counts the sizes the directory declares: past the total it refuses, and no part grows past its own', () => {
    const part = new Uint8Array(1024 * 1024);
    for (let i = 0; i < part.length; i += 65536) {
      crypto.getRandomValues(part.subarray(i, i + 65536));
    }
    const declare = (archive: Uint8Array, size: number): Uint8Array => {
      // Rewrites the unpacked size in every central directory entry.
      const view = new DataView(archive.buffer, archive.byteOffset, archive.byteLength);
      for (let at = 0; at + 46 <= archive.length; at++) {
        if (view.getUint32(at, true) === 0x02014b50) {
          view.setUint32(at + 24, size, true);
        }
      }
      return archive;
    };
    // Two stored parts that claim 150 MiB each pass the ratio test but not the total.
    const big = declare(
      zipSync({ 'xl/a.xml': part, 'xl/b.xml': part }, { level: 0 }),
      150 * 1024 * 1024,
    );
    expect(150 * 2 * 1024 * 1024).toBeGreaterThan(MAX_UNPACKED_BYTES);
    expect(() => readZipParts(big, (name) => name.startsWith('xl/'))).toThrow(TOO_BIG_UNPACKED);
    expect(readZipParts(big, (name) => name === 'xl/a.xml').size).toBe(1);

    // A packed part that claims 10 bytes unpacks to no more than 10 characters.
    const text = new TextEncoder().encode('x'.repeat(100_000));
    const small = declare(zipSync({ 'word/document.xml': text }, { level: 9 }), 10);
    expect(readZipParts(small, () => true).get('word/document.xml')).toBe('xxxxxxxxxx');
  });

  it('never takes a part whose name climbs out of the archive', () => {
    const archive = zipOf({
      '../word/document.xml': documentXml(para('escaped')),
      'word/../word/document.xml': documentXml(para('climbed')),
      'word/document.xml': documentXml(para('inside')),
    });
    expect([...readZipParts(archive, () => true).keys()]).toEqual(['word/document.xml']);
    expect(readDocx(archive)).toEqual([{ type: 'paragraph', text: 'inside' }]);
  });

  it.each([
    ['empty bytes', new Uint8Array(0)],
    ['text that is no archive', new TextEncoder().encode('hello, this is not a zip')],
    [
      'the first half of an archive',
      zipOf({ 'word/document.xml': documentXml(para('x')) }).subarray(0, 60),
    ],
  ])('reads %s as a damaged file', (_what, bytes) => {
    expect(() => readZipParts(bytes, () => true)).toThrow(DAMAGED);
  });
});
