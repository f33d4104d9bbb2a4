// The sentence an upload's failure shows on its entry.
import { errorMessage, serverSentence } from '../lib/api/error-message.ts';
import { ApiError } from '../lib/api/errors.ts';

/** The failure of an upload that the person or a conversation change called off. */
export class UploadCancelled extends Error {
  override readonly name = 'UploadCancelled';

  constructor() {
    super('Upload cancelled');
  }
}

// Refusals of a file whose service message is written about the file itself.
function speaksAboutTheFile(code: string): boolean {
  return code.startsWith('FILE') || code === 'TOO_MANY_FILES' || code === 'FORBIDDEN';
}

/** Turns an upload's failure into the sentence shown on its entry. */
export function uploadErrorSentence(error: unknown): string {
  if (error instanceof ApiError) {
    if (speaksAboutTheFile(error.code) && error.message.trim() !== '') {
      return serverSentence(error.message);
    }
    return errorMessage(error);
  }
  if (error instanceof UploadCancelled) {
    return 'Cancelled.';
  }
  if (error instanceof Error && error.message !== '') {
    return error.message;
  }
  return errorMessage(error);
}
