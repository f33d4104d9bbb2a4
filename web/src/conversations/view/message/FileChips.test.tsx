import { act, fireEvent, render, screen, within } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { chatFilesApi } from '../../../lib/api/chat-files.ts';
import { GENERIC_SENTENCE } from '../../../lib/api/error-message.ts';
import { openLink } from '../../../shell-bridge/open-link.ts';
import { FileOpenerContext } from '../../../ui/file-opener.ts';
import { FileChips } from './FileChips.tsx';

vi.mock('../../../lib/api/chat-files.ts', () => ({ chatFilesApi: { link: vi.fn() } }));
vi.mock('../../../shell-bridge/open-link.ts', () => ({ openLink: vi.fn() }));

afterEach(() => {
  vi.resetAllMocks();
});

const PHOTO = { id: 'f1', name: 'photo.PNG', mime: 'image/png', size: 3_500_000 };

async function choose(answer: unknown) {
  vi.mocked(chatFilesApi.link).mockResolvedValue(answer);
  vi.mocked(openLink).mockResolvedValue(true);
  render(<FileChips files={[PHOTO]} />);
  // Without a preview on the screen around, the chip downloads.
  const chip = screen.getByRole('button', { name: 'Download photo.PNG' });
  expect(chip.textContent).toBe('IMGphoto.PNG3.3 MB');
  await act(async () => {
    fireEvent.click(chip);
    await Promise.resolve();
  });
}

describe('file chips', () => {
  it('download through a fresh attachment link opened in the browser', async () => {
    await choose({ url: 'http://127.0.0.1:8080/storage/files/f1?sig=x' });
    expect(chatFilesApi.link).toHaveBeenCalledWith('f1', 'attachment');
    expect(openLink).toHaveBeenCalledWith('http://127.0.0.1:8080/storage/files/f1?sig=x');
    expect(screen.queryByRole('alert')).toBeNull();
  });

  it('never hand a script address to the browser, and say so in place of the size', async () => {
    await choose({ url: 'javascript:alert(1)' });
    expect(openLink).not.toHaveBeenCalled();
    expect(screen.getByRole('alert').textContent).toBe(GENERIC_SENTENCE);
    expect(screen.queryByText('3.3 MB')).toBeNull();
  });

  it('open previewable files, and only download the others', () => {
    const open = vi.fn();
    render(
      <FileOpenerContext value={open}>
        <FileChips
          files={[
            PHOTO,
            { id: 'f2', name: 'backup.zip', mime: 'application/zip', size: 10 },
            { id: 'f3', name: 'big.csv', mime: 'text/csv', size: 3 * 1024 * 1024 },
          ]}
        />
      </FileOpenerContext>,
    );
    const chip = screen.getByRole('button', { name: 'Open photo.PNG' });
    fireEvent.click(chip);
    expect(open).toHaveBeenLastCalledWith(PHOTO, chip);
    const photo = screen.getByRole('listitem', { name: 'photo.PNG' });
    const button = within(photo).getByRole('button', { name: 'Open' });
    fireEvent.click(button);
    expect(open).toHaveBeenLastCalledWith(PHOTO, button);
    expect(open).toHaveBeenCalledTimes(2);

    for (const name of ['backup.zip', 'big.csv']) {
      const item = screen.getByRole('listitem', { name });
      expect(within(item).getByRole('button', { name: `Download ${name}` })).toBeDefined();
      expect(within(item).queryByRole('button', { name: 'Open' })).toBeNull();
    }
  });
});
