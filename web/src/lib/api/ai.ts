// Model list and the writing helpers.
import { api } from './caller.ts';

/** Models and AI drafting. */
export const aiApi = {
  /** Models a person can choose in the composer. */
  models: () => api.get('/api/v1/ai/models'),
  /** Rewrites a bot's instruction. */
  improveInstruction: (body: unknown) => api.post('/api/v1/ai/improve-instruction', body),
  /** Drafts a bot from a description. */
  draftAgent: (body: unknown) => api.post('/api/v1/ai/draft-agent', body),
};
