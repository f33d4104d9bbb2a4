// Downloading a chat file: a fresh attachment address (addresses expire) opened outside the page.
import { GENERIC_SENTENCE } from '../lib/api/error-message.ts';
import { openLink } from '../shell-bridge/open-link.ts';
import { chatFilesService, type ChatFilesService } from './chat-files.ts';
import { uploadErrorSentence } from './upload-error.ts';

/** How a download went: opened, failed with a sentence, or a link to show for copying. */
export type DownloadOutcome =
  | { readonly kind: 'opened' }
  | { readonly kind: 'failed'; readonly sentence: string }
  | { readonly kind: 'link'; readonly url: string };

/** Opens a download address for file `id` in the system browser. */
export async function downloadChatFile(
  id: string,
  service: Pick<ChatFilesService, 'downloadUrl'> = chatFilesService,
): Promise<DownloadOutcome> {
  try {
    const url = await service.downloadUrl(id);
    if (!/^https?:\/\//i.test(url)) {
      // Only a web address leaves the page; anything else the answer held is not opened.
      return { kind: 'failed', sentence: GENERIC_SENTENCE };
    }
    return (await openLink(url)) ? { kind: 'opened' } : { kind: 'link', url };
  } catch (error) {
    return { kind: 'failed', sentence: uploadErrorSentence(error) };
  }
}
