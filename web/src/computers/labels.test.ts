import { describe, expect, it } from 'vitest';
import {
  botsWorking,
  browserBadge,
  browserFooter,
  browserSubtitle,
  cardBadge,
  cardName,
  cardTitle,
  fileSize,
  otherTabLine,
  otherTabsHeading,
  withYou,
} from './labels.ts';
import type { ComputerTab } from './records.ts';

const tab = (over: Partial<ComputerTab> = {}): ComputerTab => ({
  id: 't1',
  owner: 'bot-1',
  controller: 'bot-1',
  label: 'Nova',
  short: undefined,
  title: '',
  url: 'about:blank',
  lastActive: 0,
  ...over,
});

describe('tab words', () => {
  it('shows a blank tab as "Blank page" with no address', () => {
    const blank = tab();
    expect([cardTitle(blank), browserSubtitle(blank), otherTabLine(blank)]).toEqual([
      'Blank page',
      "Nova's tab",
      'Nova: Blank page',
    ]);
  });

  it('falls back from the title to the host, and names the short label after a dot', () => {
    const page = tab({ url: 'https://shop.example.com/cart', short: 'research' });
    expect(cardTitle(page)).toBe('shop.example.com');
    expect(cardName(page)).toBe('Nova · research');
    expect(browserSubtitle(page)).toBe("Nova · research's tab · https://shop.example.com/cart");
    expect(cardTitle({ ...page, title: 'Cart' })).toBe('Cart');
  });

  it.each([
    [
      'a bot driving',
      tab(),
      'Live',
      'Nova is driving',
      'Watching Nova. Take over to click and type yourself.',
    ],
    [
      'the person in control',
      tab({ controller: 'user' }),
      "You're in control",
      "You're in control",
      "Nova waits while you're in control. Finish the step, then hand it back.",
    ],
    [
      "the person's own",
      tab({ owner: 'user', controller: 'user' }),
      'Your tab',
      "You're browsing",
      "Your own tab. Bots don't touch it.",
    ],
  ])('badges and notes for %s', (_, t, card, browser, footer) => {
    expect([cardBadge(t), browserBadge(t), browserFooter(t)]).toEqual([card, browser, footer]);
  });

  it('counts distinct bots at work and the tabs the person controls', () => {
    const tabs = [
      tab({ id: 'a' }),
      tab({ id: 'b', controller: 'user' }),
      tab({ id: 'c', owner: 'bot-2' }),
      tab({ id: 'd', owner: 'user', controller: 'user' }),
    ];
    expect([botsWorking(tabs), withYou(tabs)]).toEqual(['2 bots working', 1]);
    expect(botsWorking(tabs.slice(0, 1))).toBe('1 bot working');
    expect(otherTabsHeading('Nova', 3)).toBe("Nova's other tabs (3 of 5)");
  });
});

describe('file sizes', () => {
  it.each([
    [0, '0 B'],
    [1023, '1023 B'],
    [1024, '1.0 KB'],
    [1536, '1.5 KB'],
    [1048575, '1024.0 KB'],
    [1048576, '1.0 MB'],
    [5.25 * 1048576, '5.3 MB'],
  ])('%i bytes read %s', (bytes, text) => {
    expect(fileSize(bytes)).toBe(text);
  });
});
