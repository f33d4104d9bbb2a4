// The voice service's answers, decoded where they arrive, and the typed calls built on them.
import { answer } from '../lib/api/answer.ts';
import { voiceApi } from '../lib/api/voice.ts';
import { array, dict, int, object, optional, str, type DecodedType } from '../lib/decode.ts';

export const voiceSession = object({
  session_id: str,
  stt: object({ url: str }),
  expires_at: str,
  max_seconds: int,
});
/** A voice session as the service opened it. */
export type VoiceSession = DecodedType<typeof voiceSession>;

export const sttAddress = object({ url: str });

export const speechAudio = object({ audio_base64: str, content_type: optional(str) });
/** Synthesised speech; the content type is MP3 when the service leaves it out. */
export type SpeechAudio = DecodedType<typeof speechAudio>;

export const voiceOptions = object({
  languages: array(object({ code: str, name: str })),
  voices: array(object({ id: str, name: str, gender: str, language: str, language_name: str })),
});
/** The languages and voices on offer. */
export type VoiceOptions = DecodedType<typeof voiceOptions>;

export const voiceSettings = object({ language: str, voices: dict(str) });
/** A person's voice choices, shared by all their bots. */
export type VoiceSettings = DecodedType<typeof voiceSettings>;

/** What a panel starts from when the settings or options could not be loaded. */
export const DEFAULT_SETTINGS: VoiceSettings = { language: 'auto', voices: {} };
export const NO_OPTIONS: VoiceOptions = { languages: [], voices: [] };

/** The speech as an address an audio element can play. */
export function speechUrl(audio: SpeechAudio): string {
  return `data:${audio.content_type ?? 'audio/mpeg'};base64,${audio.audio_base64}`;
}

/** The voice calls with their answers checked. */
export const voiceCalls = {
  start: (agent: string, language: string): Promise<VoiceSession> =>
    answer(voiceSession, voiceApi.start(agent, language === 'auto' ? undefined : language)),
  refreshStt: (id: string, language?: string) =>
    answer(sttAddress, voiceApi.refreshStt(id, language)),
  speak: (id: string, text: string, options: { language?: string; voice?: string }) =>
    answer(speechAudio, voiceApi.speak(id, text, options)),
  end: (id: string): Promise<void> => voiceApi.end(id),
  /** The options, or none when they could not be loaded. */
  options: (): Promise<VoiceOptions> =>
    answer(voiceOptions, voiceApi.options()).catch(() => NO_OPTIONS),
  /** The settings, or the defaults when they could not be loaded. */
  settings: (): Promise<VoiceSettings> =>
    answer(voiceSettings, voiceApi.settings()).catch(() => DEFAULT_SETTINGS),
  saveSettings: (change: { language: string } | { voices: Record<string, string | null> }) =>
    answer(voiceSettings, voiceApi.saveSettings(change)),
};
