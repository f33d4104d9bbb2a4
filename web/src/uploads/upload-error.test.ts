import { describe, expect, it } from 'vitest';
import { GENERIC_SENTENCE } from '../lib/api/error-message.ts';
import { ApiError, networkError } from '../lib/api/errors.ts';
import { UploadCancelled, uploadErrorSentence } from './upload-error.ts';

describe('uploadErrorSentence', () => {
  it.each([
    [
      'a file refusal, tidied',
      new ApiError('FILE_EMPTY', '  a.txt is empty ', 400),
      'A.txt is empty.',
    ],
    ['too many files', new ApiError('TOO_MANY_FILES', 'ten at most!', 400), 'Ten at most!'],
    ['forbidden', new ApiError('FORBIDDEN', 'not yours', 403), 'Not yours.'],
    ['a file code with no message', new ApiError('FILE_X', '  ', 400), GENERIC_SENTENCE],
    ['another API error', new ApiError('INTERNAL_ERROR', 'db down', 500), GENERIC_SENTENCE],
    ['no connection', networkError(), "Can't reach Korvi. Check your connection and try again."],
    ['a cancellation', new UploadCancelled(), 'Cancelled.'],
    ['a sender error', new Error('Upload failed (500)'), 'Upload failed (500)'],
    ['anything else', 'weird', GENERIC_SENTENCE],
  ])('%s', (_label, error, sentence) => {
    expect(uploadErrorSentence(error)).toBe(sentence);
  });
});
