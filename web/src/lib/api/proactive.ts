// A bot's own initiative settings.
import { api } from './caller.ts';
import { segment as s } from './query.ts';

const proactive = (agent: string): string => `/api/v1/agents/${s(agent)}/proactive`;

/** When a bot speaks up on its own. */
export const proactiveApi = {
  /** The bot's initiative settings. */
  get: (agent: string) => api.get(proactive(agent)),
  /** Replaces the bot's initiative settings. */
  update: (agent: string, body: unknown) => api.put(proactive(agent), body),
};
