import { describe, expect, it } from 'vitest';
import { cardView, formatMegabytes, type ShownState } from './prompt-state.ts';

const PAGES_TEXT =
  "Downloaded. It's used the next time you open Korvi, or reload now. Your chats and bots stay as they are.";

describe('cardView', () => {
  const table: [
    ShownState,
    { title: string; text: string; primary: string; disabled: boolean; later: boolean },
  ][] = [
    [
      { status: 'available', version: '0.13.0' },
      {
        title: 'Korvi 0.13.0 is ready',
        text: "You're on 0.12.0. Restart to update. Your chats and bots stay as they are.",
        primary: 'Restart to update',
        disabled: false,
        later: true,
      },
    ],
    [
      { status: 'downloading', version: '0.13.0', downloaded: 0, total: null },
      {
        title: 'Updating to Korvi 0.13.0',
        text: "Downloading. Korvi restarts when it's done.",
        primary: 'Downloading…',
        disabled: true,
        later: false,
      },
    ],
    [
      { status: 'installing', version: '0.13.0' },
      {
        title: 'Updating to Korvi 0.13.0',
        text: 'Installing…',
        primary: 'Installing…',
        disabled: true,
        later: false,
      },
    ],
    [
      { status: 'ready', version: '0.13.0' },
      {
        title: 'Korvi 0.13.0 is installed',
        text: 'Installed. Restart to start using it.',
        primary: 'Restart now',
        disabled: false,
        later: true,
      },
    ],
    [
      { status: 'failed', version: '0.13.0' },
      {
        title: 'Korvi 0.13.0 is ready',
        text: "The update didn't install. Try again, or download it from the releases page.",
        primary: 'Try again',
        disabled: false,
        later: true,
      },
    ],
    [
      { status: 'pages', version: '0.12.3' },
      {
        title: 'Korvi 0.12.3 is ready',
        text: PAGES_TEXT,
        primary: 'Reload now',
        disabled: false,
        later: true,
      },
    ],
  ];

  it.each(table)('shows %o', (state, expected) => {
    const view = cardView(state, '0.12.0');
    expect({
      title: view.title,
      text: view.text,
      primary: view.primary.label,
      disabled: view.primary.disabled,
      later: view.showLater,
    }).toEqual(expected);
  });

  it.each([
    [
      { downloaded: 12_897_485, total: null },
      { kind: 'pulsing', label: 'Downloading update', amount: '12.3 MB' },
    ],
    [
      { downloaded: 5_242_880, total: 20_971_520 },
      { kind: 'measured', label: 'Downloading update', percent: 25, amount: '5.0 MB of 20.0 MB' },
    ],
    [
      { downloaded: 1_048_576 * 3, total: 1_048_576 * 2 },
      { kind: 'measured', label: 'Downloading update', percent: 100, amount: '3.0 MB of 2.0 MB' },
    ],
    [
      { downloaded: 1, total: 3 },
      { kind: 'measured', label: 'Downloading update', percent: 33, amount: '0.0 MB of 0.0 MB' },
    ],
  ])('draws the download bar for %o', (figures, expected) => {
    expect(
      cardView({ status: 'downloading', version: '1.0.0', ...figures }, '0.12.0').progress,
    ).toEqual(expected);
  });

  it('draws a full bar while installing and none otherwise', () => {
    expect(cardView({ status: 'installing', version: '1.0.0' }, '0.12.0').progress).toEqual({
      kind: 'full',
      label: 'Installing update',
    });
    expect(cardView({ status: 'ready', version: '1.0.0' }, '0.12.0').progress).toBeNull();
  });

  it('writes megabytes with one decimal', () => {
    expect(formatMegabytes(0)).toBe('0.0 MB');
    expect(formatMegabytes(104_857_600)).toBe('100.0 MB');
  });
});
