// The order of the language and voice menus. Hindi and Indian English come first because
// automatic detection covers exactly those two.
import type { VoiceOptions } from './records.ts';

type Language = VoiceOptions['languages'][number];
type Voice = VoiceOptions['voices'][number];

const FIRST = ['hi-IN', 'en-IN'];

/** Languages after "Auto": hi-IN and en-IN when offered, then every other by name. */
export function languageMenu(options: VoiceOptions): Language[] {
  const first = FIRST.flatMap((code) => options.languages.filter((l) => l.code === code));
  const rest = options.languages
    .filter((l) => !FIRST.includes(l.code))
    .sort((a, b) => a.name.localeCompare(b.name));
  return [...first, ...rest];
}

/** Voices grouped under one language name. */
export interface VoiceGroup {
  languageName: string;
  voices: Voice[];
}

function group(voices: Voice[]): VoiceGroup[] {
  const groups: VoiceGroup[] = [];
  for (const voice of voices) {
    const last = groups.at(-1);
    if (last?.languageName === voice.language_name) {
      last.voices.push(voice);
    } else {
      groups.push({ languageName: voice.language_name, voices: [voice] });
    }
  }
  return groups;
}

/**
 * The voice menu after "Automatic": voices of the languages the person speaks (Hindi and Indian
 * English for automatic or either of them), plus the chosen voice, in language-menu order; every
 * other voice goes behind "More voices", by language name and then voice name.
 */
export function voiceMenu(
  options: VoiceOptions,
  language: string,
  chosen: string | undefined,
): { main: VoiceGroup[]; more: VoiceGroup[] } {
  const relevant = language === 'auto' || FIRST.includes(language) ? FIRST : [language];
  const order = languageMenu(options).map((l) => l.code);
  const rank = (voice: Voice): number => {
    const at = order.indexOf(voice.language);
    return at < 0 ? order.length : at;
  };
  const isMain = (voice: Voice): boolean =>
    relevant.includes(voice.language) || voice.id === chosen;
  const main = options.voices.filter(isMain).sort((a, b) => rank(a) - rank(b));
  const more = options.voices
    .filter((voice) => !isMain(voice))
    .sort((a, b) => a.language_name.localeCompare(b.language_name) || a.name.localeCompare(b.name));
  return { main: group(main), more: group(more) };
}
