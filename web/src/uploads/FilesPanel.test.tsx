import { fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { GENERIC_SENTENCE } from '../lib/api/error-message.ts';
import { ApiError } from '../lib/api/errors.ts';
import type { ChatFilesService } from './chat-files.ts';
import { FileOpenerContext } from '../ui/file-opener.ts';
import { FilesPanel } from './FilesPanel.tsx';
import type { ChatFileRecord } from './wire.ts';

const record = (over: Partial<ChatFileRecord>): ChatFileRecord => ({
  id: 'f',
  name: 'f.txt',
  mime: 'text/plain',
  size: 2048,
  source: 'user',
  expired: false,
  createdAt: '2026-01-01T00:00:00Z',
  ...over,
});

function service(files: ChatFileRecord[], over: Partial<ChatFilesService> = {}) {
  return {
    list: vi.fn(() => Promise.resolve(files)),
    downloadUrl: vi.fn(() => Promise.resolve('http://store/files/x')),
    remove: vi.fn(() => Promise.resolve()),
    ...over,
  };
}

function show(calls: ChatFilesService, refresh = 0) {
  return render(
    <FilesPanel
      agentId="bot1"
      botName="Nova"
      refresh={refresh}
      service={calls}
      onClose={vi.fn()}
    />,
  );
}

afterEach(() => {
  vi.unstubAllGlobals();
});

describe('FilesPanel', () => {
  it('groups the files by who added them, in the given order, and marks expired ones', async () => {
    show(
      service([
        record({ id: '1', name: 'mine.txt' }),
        record({ id: '2', name: 'report.csv', source: 'bot' }),
        record({ id: '3', name: 'old.pdf', expired: true, size: 1_048_576 }),
      ]),
    );
    expect(screen.getByText('Loading files')).toBeDefined();
    const mine = await screen.findByRole('region', { name: 'From you' });
    expect(
      within(mine)
        .getAllByRole('listitem')
        .map((li) => li.getAttribute('aria-label')),
    ).toEqual(['mine.txt', 'old.pdf']);
    expect(within(mine).getByText('2 KB')).toBeDefined();
    expect(within(mine).getByText('Deleted after its time (1 MB)')).toBeDefined();
    expect(screen.queryByRole('button', { name: 'Download old.pdf' })).toBeNull();
    const bots = screen.getByRole('region', { name: 'From Nova' });
    expect(within(bots).getByText('report.csv')).toBeDefined();
  });

  it('says what to do with no files, and shows a failed load as its sentence', async () => {
    show(service([]));
    expect(
      await screen.findByText(
        'No files in this chat yet. Attach one to a message, or ask Nova to make you a spreadsheet, a document or a report.',
      ),
    ).toBeDefined();
    show(
      service([], {
        list: () => Promise.reject(new ApiError('FORBIDDEN', 'not your chat', 403)),
      }),
    );
    expect(await screen.findByText('Not your chat.')).toBeDefined();
  });

  it('downloads through an outside link, and a failure takes the place of the size', async () => {
    const open = vi.fn();
    vi.stubGlobal('open', open);
    const calls = service(
      [
        record({ id: '1', name: 'a.txt' }),
        record({ id: '2', name: 'b.txt' }),
        record({ id: '3', name: 'c.txt' }),
      ],
      {
        downloadUrl: vi.fn((id: string) =>
          id === '1'
            ? Promise.resolve('http://store/files/1')
            : id === '3'
              ? Promise.resolve('javascript:alert(1)')
              : Promise.reject(
                  new ApiError('FILE_NOT_FOUND', "that file isn't there anymore", 404),
                ),
        ),
      },
    );
    show(calls);
    fireEvent.click(await screen.findByRole('button', { name: 'Download a.txt' }));
    await waitFor(() => {
      expect(open).toHaveBeenCalledWith('http://store/files/1', '_blank', 'noopener,noreferrer');
    });
    fireEvent.click(screen.getByRole('button', { name: 'Download b.txt' }));
    const row = screen.getByRole('listitem', { name: 'b.txt' });
    expect(await within(row).findByText("That file isn't there anymore.")).toBeDefined();
    expect(within(row).queryByText('2 KB')).toBeNull();

    fireEvent.click(screen.getByRole('button', { name: 'Download c.txt' }));
    const odd = screen.getByRole('listitem', { name: 'c.txt' });
    expect(await within(odd).findByText(GENERIC_SENTENCE)).toBeDefined();
    expect(open).toHaveBeenCalledTimes(1);
  });

  it('deletes a file after asking, and keeps it when deletion fails', async () => {
    let fail = true;
    const calls = service([record({ id: '1', name: 'a.txt' })], {
      remove: vi.fn(() =>
        fail ? Promise.reject(new ApiError('FORBIDDEN', 'no', 403)) : Promise.resolve(),
      ),
    });
    show(calls);
    fireEvent.click(await screen.findByRole('button', { name: 'Delete a.txt' }));
    const dialog = screen.getByRole('dialog', { name: 'Delete a.txt?' });
    expect(
      within(dialog).getByText(
        "It goes from this chat and can't be opened from its message any more. This can't be undone.",
      ),
    ).toBeDefined();
    fireEvent.click(within(dialog).getByRole('button', { name: 'Delete file' }));
    expect(await within(dialog).findByRole('alert')).toBeDefined();
    expect(screen.getByRole('listitem', { name: 'a.txt', hidden: true })).toBeDefined();
    fail = false;
    fireEvent.click(within(dialog).getByRole('button', { name: 'Delete file' }));
    await waitFor(() => {
      expect(screen.queryByRole('dialog')).toBeNull();
    });
    expect(calls.remove).toHaveBeenLastCalledWith('1');
    expect(screen.queryByRole('listitem', { name: 'a.txt' })).toBeNull();
  });

  it('loads again when asked to refresh', async () => {
    const calls = service([]);
    const { rerender } = show(calls);
    await screen.findByText(/No files in this chat yet/);
    rerender(
      <FilesPanel agentId="bot1" botName="Nova" refresh={1} service={calls} onClose={vi.fn()} />,
    );
    await waitFor(() => {
      expect(calls.list).toHaveBeenCalledTimes(2);
    });
  });

  it('offers Open for files with a preview, never for expired ones or archives', async () => {
    const open = vi.fn();
    const report = record({ id: '2', name: 'report.csv', mime: 'text/csv', source: 'bot' });
    render(
      <FileOpenerContext value={open}>
        <FilesPanel
          agentId="bot1"
          botName="Nova"
          service={service([
            report,
            record({ id: '3', name: 'old.pdf', mime: 'application/pdf', expired: true }),
            record({ id: '4', name: 'backup.zip', mime: 'application/zip' }),
          ])}
        />
      </FileOpenerContext>,
    );
    const button = await screen.findByRole('button', { name: 'Open report.csv' });
    fireEvent.click(button);
    expect(open).toHaveBeenCalledWith(report, button);
    expect(screen.queryByRole('button', { name: 'Open old.pdf' })).toBeNull();
    expect(screen.queryByRole('button', { name: 'Open backup.zip' })).toBeNull();
    // Inside the agent panel there is nothing to close.
    expect(screen.queryByRole('button', { name: 'Close files' })).toBeNull();
  });
});
