// Model list and the writing helpers.
import { array, nullable, object, optional, str, type Decoder } from '../decode.ts';
import { answer } from './answer.ts';
import { api } from './caller.ts';

/** The models a person can choose, and the one Auto stands for now when the service says. */
export interface WireModelCatalogue {
  readonly models: readonly {
    readonly key: string;
    readonly name: string;
    readonly provider: string;
  }[];
  readonly auto_model?: { readonly key?: string; readonly name: string } | null;
}

const wireModelCatalogue: Decoder<WireModelCatalogue> = object({
  models: array(object({ key: str, name: str, provider: str })),
  auto_model: optional(nullable(object({ key: optional(str), name: str }))),
});

/** Models and AI drafting. */
export const aiApi = {
  /** Models a person can choose in the composer. */
  models: () => answer(wireModelCatalogue, api.get('/api/v1/ai/models')),
  /** Rewrites a bot's instruction. */
  improveInstruction: (body: unknown) => api.post('/api/v1/ai/improve-instruction', body),
  /** Drafts a bot from a description. */
  draftAgent: (body: unknown) => api.post('/api/v1/ai/draft-agent', body),
};
