// One file's way into a chat: a slot from the service, the bytes to storage, then completion.
import { chatFilesApi } from '../lib/api/chat-files.ts';
import { sendBytes, type ByteSender } from './byte-sender.ts';
import { readAttachedFile, readUploadSlot, type AttachedFile } from './wire.ts';

/** What an upload needs besides the file. */
export interface UploadOptions {
  readonly agentId: string;
  readonly file: File;
  /** Progress as a fraction from 0 to 1. */
  readonly onProgress: (fraction: number) => void;
  readonly signal: AbortSignal;
  /** Sends the bytes; the page's own sender unless a test replaces it. */
  readonly sender?: ByteSender;
}

/** The service side of an upload, replaceable in tests. */
export interface UploadApi {
  readonly startUpload: (body: unknown) => Promise<unknown>;
  readonly complete: (id: string) => Promise<unknown>;
}

/** Uploads one file and returns the attached file the message will carry. */
export async function uploadFile(
  { agentId, file, onProgress, signal, sender = sendBytes }: UploadOptions,
  service: UploadApi = chatFilesApi,
): Promise<AttachedFile> {
  const slot = readUploadSlot(
    await service.startUpload({
      agent_id: agentId,
      name: file.name,
      mime: file.type,
      size: file.size,
    }),
  );
  onProgress(0);
  await sender({
    url: slot.uploadUrl,
    headers: slot.headers,
    body: file,
    signal,
    onProgress: (sent, total) => {
      onProgress(total > 0 ? Math.min(1, sent / total) : 0);
    },
  });
  const done = readAttachedFile(await service.complete(slot.fileId));
  onProgress(1);
  return done;
}
