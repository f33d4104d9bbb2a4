// A bot's own initiative settings.
import { array, bool, num, object, str, type Decoder } from '../decode.ts';
import { answer } from './answer.ts';
import { api } from './caller.ts';
import { segment as s } from './query.ts';

/** A bot's initiative settings and how often it spoke up today. */
export interface WireProactive {
  readonly enabled: boolean;
  readonly watch: readonly string[];
  readonly daily_cap: number;
  readonly runs_today: number;
}

const wireProactive: Decoder<WireProactive> = object({
  enabled: bool,
  watch: array(str),
  daily_cap: num,
  runs_today: num,
});

const proactive = (agent: string): string => `/api/v1/agents/${s(agent)}/proactive`;

/** When a bot speaks up on its own. */
export const proactiveApi = {
  /** The bot's initiative settings. */
  get: (agent: string) => answer(wireProactive, api.get(proactive(agent))),
  /** Replaces the bot's initiative settings. */
  update: (agent: string, body: unknown) => answer(wireProactive, api.put(proactive(agent), body)),
};
