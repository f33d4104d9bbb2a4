import { fireEvent, render, screen } from '@testing-library/react';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { ItemMenu } from './ItemMenu.tsx';

vi.mock('../ui/sounds/engine.ts', () => ({ playTone: vi.fn(), playChime: vi.fn() }));
const { playTone } = await import('../ui/sounds/engine.ts');

beforeEach(() => {
  vi.mocked(playTone).mockClear();
});

describe("a crew row's menu", () => {
  it.each([
    [
      'its "…" button',
      () => {
        fireEvent.keyDown(screen.getByRole('button', { name: 'More for Ada' }), { key: 'Enter' });
      },
    ],
    [
      'a right-click on the row',
      () => {
        fireEvent.contextMenu(screen.getByText('Ada'));
      },
    ],
  ])('rises once when opened by %s, and not when it closes', (_how, open) => {
    render(
      <ItemMenu label="More for Ada" entries={[{ label: 'Pin', onSelect: () => undefined }]}>
        <span>Ada</span>
      </ItemMenu>,
    );
    open();
    expect(screen.getByRole('menuitem', { name: 'Pin' })).toBeTruthy();
    fireEvent.keyDown(screen.getByRole('menu'), { key: 'Escape' });
    expect(screen.queryByRole('menu')).toBeNull();
    expect(vi.mocked(playTone).mock.calls).toEqual([['rise']]);
  });
});
