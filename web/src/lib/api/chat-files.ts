// Files shared in conversations.
import { api } from './caller.ts';
import { pathWithQuery, segment as s } from './query.ts';

/** Whose files to list: a routine's, or else a bot's. */
export interface ChatFilesOwner {
  readonly routineId?: string | undefined;
  readonly agentId?: string | undefined;
}

const file = (id: string): string => `/api/v1/chat/files/${s(id)}`;

/** Chat files and their upload. */
export const chatFilesApi = {
  /** The files of a routine's or a bot's conversation. */
  list: (owner: ChatFilesOwner) =>
    api.get(
      owner.routineId === undefined
        ? pathWithQuery('/api/v1/chat/files', { agent_id: owner.agentId ?? '' })
        : pathWithQuery('/api/v1/chat/files', { routine_id: owner.routineId }),
    ),
  /** Asks for an upload address. */
  startUpload: (body: unknown) => api.post('/api/v1/chat/files', body),
  /** Reports an upload finished. */
  complete: (id: string) => api.post(`${file(id)}/complete`),
  /** A link to the file; the disposition goes into the path as it is. */
  link: (id: string, disposition = 'attachment') =>
    api.get(`${file(id)}/url?disposition=${disposition}`),
  /** Deletes a file. */
  remove: (id: string) => api.delete(file(id)),
};
