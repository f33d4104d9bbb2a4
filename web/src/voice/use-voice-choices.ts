// The person's voice settings and the voices on offer, loaded once for the page and shared by
// every voice panel and the settings page.
import { useCallback, useRef } from 'react';
import { pageCache } from '../state/cache.ts';
import { useResource } from '../state/use-resource.ts';
import {
  DEFAULT_SETTINGS,
  NO_OPTIONS,
  voiceCalls,
  type VoiceOptions,
  type VoiceSettings,
} from './records.ts';

/** The calls the choices are loaded and saved with; tests pass their own. */
export type VoiceChoiceCalls = Pick<typeof voiceCalls, 'options' | 'settings' | 'saveSettings'>;

// The first load of each key; later screens read what the page holds now, changes included, so
// opening another chat asks the service nothing.
const firstLoads = new Map<string, Promise<unknown>>();

function loadOnce<T>(key: string, persisted: boolean, fetch: () => Promise<T>): () => Promise<T> {
  return async () => {
    const first = firstLoads.get(key) as Promise<T> | undefined;
    if (first === undefined) {
      // The first load's answer is fresh; what storage kept from an earlier visit is not.
      const fresh = fetch();
      firstLoads.set(key, fresh);
      return fresh;
    }
    const loaded = await first;
    return (pageCache.read(key, persisted) as T | undefined) ?? loaded;
  };
}

/** What a screen sees of the voice choices. */
export interface VoiceChoices {
  readonly settings: VoiceSettings;
  readonly options: VoiceOptions;
  /** Applies a language at once and saves it; a failed save keeps the local choice. */
  readonly setLanguage: (language: string) => void;
  /** Applies a bot's voice (undefined for automatic) at once and saves it; failures are ignored. */
  readonly setVoice: (agentId: string, voice: string | undefined) => void;
}

/** The person's voice choices; `userId` keeps one person's settings from another's. */
export function useVoiceChoices(
  userId: string,
  calls: VoiceChoiceCalls = voiceCalls,
): VoiceChoices {
  const optionsKey = 'voice-options';
  const settingsKey = `voice-settings:${userId}`;
  const options = useResource(optionsKey, loadOnce(optionsKey, true, calls.options), true);
  const settings = useResource(settingsKey, loadOnce(settingsKey, false, calls.settings));
  const current = settings.data ?? DEFAULT_SETTINGS;
  // Only the latest language save may settle the settings; an older answer is out of date.
  const latest = useRef(0);
  const { setData } = settings;

  const setLanguage = useCallback(
    (language: string) => {
      setData((now) => ({ ...(now ?? DEFAULT_SETTINGS), language }));
      latest.current += 1;
      const save = latest.current;
      calls.saveSettings({ language }).then(
        (answer) => {
          if (save === latest.current) {
            setData(() => ({ ...answer, language }));
          }
        },
        () => undefined,
      );
    },
    [calls, setData],
  );

  const setVoice = useCallback(
    (agentId: string, voice: string | undefined) => {
      setData((now) => {
        const base = now ?? DEFAULT_SETTINGS;
        const others = Object.entries(base.voices).filter(([bot]) => bot !== agentId);
        const voices = Object.fromEntries(
          voice === undefined ? others : [...others, [agentId, voice]],
        );
        return { ...base, voices };
      });
      calls.saveSettings({ voices: { [agentId]: voice ?? null } }).catch(() => undefined);
    },
    [calls, setData],
  );

  return { settings: current, options: options.data ?? NO_OPTIONS, setLanguage, setVoice };
}
