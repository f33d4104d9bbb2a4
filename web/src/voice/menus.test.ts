import { describe, expect, it } from 'vitest';
import { languageMenu, voiceMenu } from './menus.ts';
import type { VoiceOptions } from './records.ts';

const voice = (id: string, language: string, languageName: string) => ({
  id,
  name: id,
  gender: '',
  language,
  language_name: languageName,
});

const options: VoiceOptions = {
  languages: [
    { code: 'en-US', name: 'English (US)' },
    { code: 'de', name: 'German' },
    { code: 'en-IN', name: 'English (India)' },
    { code: 'fr', name: 'French' },
    { code: 'hi-IN', name: 'Hindi' },
  ],
  voices: [
    voice('Zed', 'de', 'German'),
    voice('Sally', 'en-US', 'English (US)'),
    voice('Asha', 'en-IN', 'English (India)'),
    voice('Anna', 'de', 'German'),
    voice('Kavi', 'hi-IN', 'Hindi'),
    voice('Luc', 'fr', 'French'),
  ],
};

const names = (groups: ReturnType<typeof voiceMenu>['main']) =>
  groups.map((g) => `${g.languageName}: ${g.voices.map((v) => v.id).join(', ')}`);

describe('voice menus', () => {
  it('lists Hindi and Indian English first, then the rest by name', () => {
    expect(languageMenu(options).map((l) => l.code)).toEqual([
      'hi-IN',
      'en-IN',
      'en-US',
      'fr',
      'de',
    ]);
    expect(languageMenu({ ...options, languages: options.languages.slice(0, 2) })).toHaveLength(2);
  });

  it.each([
    [
      'auto',
      undefined,
      ['Hindi: Kavi', 'English (India): Asha'],
      ['English (US): Sally', 'French: Luc', 'German: Anna, Zed'],
    ],
    [
      'en-IN',
      undefined,
      ['Hindi: Kavi', 'English (India): Asha'],
      ['English (US): Sally', 'French: Luc', 'German: Anna, Zed'],
    ],
    [
      'de',
      undefined,
      ['German: Zed, Anna'],
      ['English (India): Asha', 'English (US): Sally', 'French: Luc', 'Hindi: Kavi'],
    ],
    [
      'de',
      'Luc',
      ['French: Luc', 'German: Zed, Anna'],
      ['English (India): Asha', 'English (US): Sally', 'Hindi: Kavi'],
    ],
  ])('language %s with chosen voice %s', (language, chosen, main, more) => {
    const menu = voiceMenu(options, language, chosen);
    expect({ main: names(menu.main), more: names(menu.more) }).toEqual({ main, more });
  });
});
