import { act, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { useFileOpener, type OpenableFile } from '../ui/file-opener.ts';
import { FilePreviewHost } from './FilePreviewHost.tsx';
import type { PreviewSource } from './load-preview.ts';
import { PreviewWindow } from './PreviewWindow.tsx';
import { documentXml, para, zipOf } from './readers/test-zip.ts';

vi.mock('../uploads/download.ts', () => ({
  downloadChatFile: vi.fn(() => Promise.resolve({ kind: 'failed', sentence: 'Not your file.' })),
}));

const file = (name: string, mime: string, size = 100): OpenableFile => ({
  id: `id-${name}`,
  name,
  mime,
  size,
});

/** A source that serves `body` with `status` from a web address. */
function serving(
  body: string | Uint8Array,
  status = 200,
  url: unknown = 'http://files.test/x',
): PreviewSource {
  // A copy on a plain ArrayBuffer, as a response body needs.
  const content = typeof body === 'string' ? body : new Uint8Array(body);
  return {
    inlineUrl: () => Promise.resolve({ url }),
    fetch: () => Promise.resolve(new Response(content, { status })),
  };
}

function show(f: OpenableFile, source: PreviewSource) {
  return render(<PreviewWindow file={f} source={source} returnFocus={null} onClose={vi.fn()} />);
}

function Opener({ f }: { readonly f: OpenableFile }) {
  const open = useFileOpener();
  return (
    <button
      type="button"
      onClick={(event) => {
        open?.(f, event.currentTarget);
      }}
    >
      Open it
    </button>
  );
}

describe('the preview window', () => {
  it('closes on Escape and gives focus back to what opened it', async () => {
    const f = file('archive.zip', 'application/zip');
    render(
      <FilePreviewHost>
        <Opener f={f} />
      </FilePreviewHost>,
    );
    const opener = screen.getByRole('button', { name: 'Open it' });
    opener.focus();
    fireEvent.click(opener);
    const dialog = await screen.findByRole('dialog', { name: 'archive.zip' });
    expect(dialog.contains(document.activeElement)).toBe(true);
    expect(within(dialog).getByText('100 bytes')).toBeDefined();
    expect(
      within(dialog).getByText("There's no preview for this kind of file. Download it to open it."),
    ).toBeDefined();
    expect(within(dialog).getByRole('button', { name: 'Close preview' })).toBeDefined();
    fireEvent.keyDown(document.activeElement ?? dialog, { key: 'Escape' });
    await waitFor(() => {
      expect(screen.queryByRole('dialog')).toBeNull();
    });
    expect(document.activeElement).toBe(opener);
  });

  it('shows control characters of a name as boxes', () => {
    show(file('bell\u0007\u009b.txt', 'text/plain'), serving('x'));
    expect(screen.getByRole('dialog', { name: 'bell\uFFFD\uFFFD.txt' })).toBeDefined();
  });

  it('shows a download failure in the preview', async () => {
    show(file('archive.zip', 'application/zip'), serving(''));
    const dialog = screen.getByRole('dialog');
    await act(async () => {
      // The header's button and the one beside the no-preview sentence both download.
      for (const button of within(dialog).getAllByRole('button', { name: 'Download' })) {
        fireEvent.click(button);
      }
      await Promise.resolve();
    });
    expect(within(dialog).getByRole('alert').textContent).toBe('Not your file.');
  });

  it('draws a CSV as a table that sorts by a header click', async () => {
    show(file('prices.csv', 'text/csv'), serving('item,price\npear,"1,200"\nfig,300\nkiwi,45\n'));
    const table = await screen.findByRole('table');
    const header = within(table).getByRole('button', { name: 'price' });
    const column = () =>
      within(table)
        .getAllByRole('row')
        .slice(1)
        .map((row) => row.querySelectorAll('td')[2]?.textContent);
    expect(column()).toEqual(['1,200', '300', '45']);
    fireEvent.click(header);
    expect(column()).toEqual(['45', '300', '1,200']);
    fireEvent.click(header);
    expect(column()).toEqual(['1,200', '300', '45']);
    expect(header.closest('th')?.getAttribute('aria-sort')).toBe('descending');
  });

  it.each([
    [
      'a failed fetch',
      file('a.txt', 'text/plain'),
      serving('gone', 404),
      "Couldn't load the file (404)",
    ],
    [
      'an address that is no web address',
      file('a.txt', 'text/plain'),
      serving('x', 200, 'javascript:alert(1)'),
      "This file couldn't be read, so it can't be shown here. Download it to open it.",
    ],
    [
      'a cut-off Word file',
      file('cut.docx', ''),
      serving(zipOf({ 'word/document.xml': documentXml(para('x')) }).slice(0, 40)),
      "This file looks damaged, so it can't be shown here. Download it to open it.",
    ],
    [
      'an empty workbook file',
      file('empty.xlsx', ''),
      serving(new Uint8Array(0)),
      "This file looks damaged, so it can't be shown here. Download it to open it.",
    ],
    [
      'a zip named as slides',
      file('deck.pptx', ''),
      serving(zipOf({ 'notes.txt': 'hello' })),
      "This isn't a PowerPoint presentation.",
    ],
  ])('says what went wrong for %s', async (_what, f, source, sentence) => {
    show(f, source);
    expect((await screen.findByRole('alert')).textContent).toBe(sentence);
  });

  it('draws Word documents with numbered items and plain text wrapped as written', async () => {
    const docx = zipOf({
      'word/document.xml': documentXml(
        para('Plan', 'Heading1') + para('first', 'ListNumber') + para('second', 'ListNumber'),
      ),
    });
    const { unmount } = show(file('plan.docx', ''), serving(docx));
    expect((await screen.findByRole('heading', { name: 'Plan' })).tagName).toBe('H1');
    expect(screen.getByText('first').parentElement?.textContent).toBe('1.first');
    expect(screen.getByText('second').parentElement?.textContent).toBe('2.second');
    unmount();

    show(file('notes.txt', 'text/plain'), serving('<b>not bold</b>\n  kept'));
    const pre = await screen.findByText(/not bold/);
    expect(pre.tagName).toBe('PRE');
    expect(pre.textContent).toBe('<b>not bold</b>\n  kept');
  });
});
