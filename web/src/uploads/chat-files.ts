// The chat's file list as the files panel loads and changes it.
import { chatFilesApi } from '../lib/api/chat-files.ts';
import { readChatFiles, type ChatFileRecord } from './wire.ts';

/** The service calls the files panel makes, replaceable in tests. */
export interface ChatFilesService {
  readonly list: (agentId: string) => Promise<ChatFileRecord[]>;
  /** A download address for the file. */
  readonly downloadUrl: (id: string) => Promise<string>;
  readonly remove: (id: string) => Promise<void>;
}

/** The page's own chat-file calls. */
export const chatFilesService: ChatFilesService = {
  list: async (agentId) => readChatFiles(await chatFilesApi.list({ agentId })),
  downloadUrl: async (id) => {
    const answer = await chatFilesApi.link(id, 'attachment');
    const url = (answer as { url?: unknown } | null)?.url;
    return typeof url === 'string' ? url : '';
  },
  remove: async (id) => {
    await chatFilesApi.remove(id);
  },
};

/** The panel's two sections: what the person sent and what the bot made, in the service's order. */
export function splitBySource(files: readonly ChatFileRecord[]): {
  fromYou: ChatFileRecord[];
  fromBot: ChatFileRecord[];
} {
  return {
    fromYou: files.filter((f) => f.source === 'user'),
    fromBot: files.filter((f) => f.source === 'bot'),
  };
}
