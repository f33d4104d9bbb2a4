import { act, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { chatFilesApi } from '../../../lib/api/chat-files.ts';
import { openLink } from '../../../shell-bridge/open-link.ts';
import { FileChips } from './FileChips.tsx';

vi.mock('../../../lib/api/chat-files.ts', () => ({ chatFilesApi: { link: vi.fn() } }));
vi.mock('../../../shell-bridge/open-link.ts', () => ({ openLink: vi.fn() }));

afterEach(() => {
  vi.resetAllMocks();
});

async function choose(answer: unknown) {
  vi.mocked(chatFilesApi.link).mockResolvedValue(answer);
  vi.mocked(openLink).mockResolvedValue(true);
  render(
    <FileChips files={[{ id: 'f1', name: 'photo.PNG', mime: 'image/png', size: 3_500_000 }]} />,
  );
  const chip = screen.getByRole('button', { name: /photo\.PNG/ });
  expect(chip.textContent).toBe('photo.PNG3.3 MB');
  expect(chip.querySelector('[data-kind]')?.getAttribute('data-kind')).toBe('image');
  await act(async () => {
    fireEvent.click(chip);
    await Promise.resolve();
  });
}

describe('file chips', () => {
  it('download through a fresh link opened in the browser', async () => {
    await choose({ url: 'http://127.0.0.1:8080/storage/files/f1?sig=x' });
    expect(chatFilesApi.link).toHaveBeenCalledWith('f1');
    expect(openLink).toHaveBeenCalledWith('http://127.0.0.1:8080/storage/files/f1?sig=x');
    expect(screen.queryByRole('alert')).toBeNull();
  });

  it('never hand a script address to the browser', async () => {
    await choose({ url: 'javascript:alert(1)' });
    expect(openLink).not.toHaveBeenCalled();
    expect(screen.getByRole('alert').textContent).toBe(
      "The file couldn't be opened. Try again in a moment.",
    );
  });
});
