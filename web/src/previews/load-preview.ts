// Loading what a preview shows: the file's inline address, then its bytes or text, then the
// reader for its kind, which runs in a worker loaded when the first such file opens.
import { chatFilesApi } from '../lib/api/chat-files.ts';
import type { PreviewKind } from '../uploads/file-kind.ts';
import { uploadErrorSentence } from '../uploads/upload-error.ts';
import type { OpenableFile } from '../ui/file-opener.ts';
import type { ReadJob, ReadResult } from './readers/read-job.ts';

/** What a loaded preview shows. */
export type PreviewContent =
  | { readonly kind: 'image' | 'audio' | 'video'; readonly url: string }
  | { readonly kind: 'pdf'; readonly bytes: Uint8Array }
  | ReadResult
  | { readonly kind: 'markdown' | 'code' | 'text'; readonly text: string };

/** The preview kinds that load something. */
export type LoadedKind = Exclude<PreviewKind, 'none'>;

/** A failure whose message is the sentence the preview shows. */
export class PreviewFailure extends Error {}

/** The sentence for a file a reader could not make sense of for a reason of its own. */
export const UNREADABLE =
  "This file couldn't be read, so it can't be shown here. Download it to open it.";

/** Where a preview gets the file's inline address and its content; replaced in tests. */
export interface PreviewSource {
  readonly inlineUrl: (id: string) => Promise<unknown>;
  readonly fetch: (url: string, init: RequestInit) => Promise<Response>;
}

const pageSource: PreviewSource = {
  inlineUrl: (id) => chatFilesApi.link(id, 'inline'),
  fetch: (url, init) => fetch(url, init),
};

async function inlineAddress(source: PreviewSource, id: string): Promise<string> {
  let answer: unknown;
  try {
    answer = await source.inlineUrl(id);
  } catch (error) {
    throw new PreviewFailure(uploadErrorSentence(error));
  }
  const url =
    typeof answer === 'object' && answer !== null && 'url' in answer ? answer.url : undefined;
  // Only a web address is fetched, whatever else the answer held.
  if (typeof url !== 'string' || !/^https?:\/\//i.test(url)) {
    throw new PreviewFailure(UNREADABLE);
  }
  return url;
}

// Reads an Office or CSV file off the page, turning a refusal into its sentence.
async function read(job: ReadJob, signal: AbortSignal): Promise<ReadResult> {
  const { readOffPage } = await import('./readers/read-off-page.ts');
  const answer = await readOffPage(job, signal);
  if (!answer.ok) {
    throw new PreviewFailure(answer.sentence ?? UNREADABLE);
  }
  return answer.result;
}

/** Loads the content of `file` for a preview of `kind`; the signal cancels it. */
export async function loadPreview(
  file: OpenableFile,
  kind: LoadedKind,
  signal: AbortSignal,
  source: PreviewSource = pageSource,
): Promise<PreviewContent> {
  const url = await inlineAddress(source, file.id);
  signal.throwIfAborted();
  const response = await source.fetch(url, { signal, credentials: 'omit' });
  if (!response.ok) {
    throw new PreviewFailure(`Couldn't load the file (${String(response.status)})`);
  }
  switch (kind) {
    case 'image':
    case 'audio':
    case 'video':
      // Drawn from a local copy: the page's policy admits media from its own blobs only.
      return { kind, url: URL.createObjectURL(await response.blob()) };
    case 'pdf':
      return { kind, bytes: new Uint8Array(await response.arrayBuffer()) };
    case 'doc':
    case 'slides':
    case 'sheet':
      return read({ kind, bytes: new Uint8Array(await response.arrayBuffer()) }, signal);
    case 'table': {
      const { separatorFor } = await import('./readers/csv.ts');
      const text = await response.text();
      return read({ kind, text, separator: separatorFor(file.name, file.mime) }, signal);
    }
    case 'markdown':
    case 'code':
    case 'text':
      return { kind, text: await response.text() };
  }
}
