// Voice chat sessions: speech-to-text credentials and speech.
import { api } from './caller.ts';
import { ApiError } from './errors.ts';
import { segment as s } from './query.ts';

const session = (id: string): string => `/api/v1/voice/sessions/${s(id)}`;
const language = (value?: string): Record<string, string> =>
  value === undefined ? {} : { language: value };

/** Voice sessions and voice settings. */
export const voiceApi = {
  /** Opens a voice session with a bot. */
  start: (agent: string, lang?: string) =>
    api.post('/api/v1/voice/sessions', { agent_id: agent, ...language(lang) }),
  /** Fresh speech-to-text credentials for a session. */
  refreshStt: (id: string, lang?: string) =>
    api.post(`${session(id)}/stt`, lang === undefined ? undefined : { language: lang }),
  /** Speaks a text in the bot's voice. */
  speak: (id: string, text: string, options: { language?: string; voice?: string } = {}) =>
    api.post(`${session(id)}/speak`, {
      text,
      ...language(options.language),
      ...(options.voice === undefined ? {} : { voice: options.voice }),
    }),
  /** Languages and voices on offer. */
  options: () => api.get('/api/v1/voice/options'),
  /** The person's voice settings. */
  settings: () => api.get('/api/v1/voice/settings'),
  /** Changes the person's voice settings. */
  saveSettings: (body: unknown) => api.patch('/api/v1/voice/settings', body),
  /** Ends a session; an empty 204 answer counts as done. */
  end: async (id: string): Promise<void> => {
    try {
      await api.delete(session(id));
    } catch (error) {
      if (!(error instanceof ApiError && error.status === 204)) {
        throw error;
      }
    }
  },
};
