// Loading what a preview shows: the file's inline address, then its bytes or text, then the
// reader for its kind. Readers load only when a file of their kind is first opened.
import { chatFilesApi } from '../lib/api/chat-files.ts';
import type { PreviewKind } from '../uploads/file-kind.ts';
import { uploadErrorSentence } from '../uploads/upload-error.ts';
import type { OpenableFile } from '../ui/file-opener.ts';
import type { CsvTable } from './readers/csv.ts';
import type { DocBlock } from './readers/docx.ts';
import type { Slide } from './readers/pptx.ts';
import type { Sheet } from './readers/xlsx.ts';

/** What a loaded preview shows. */
export type PreviewContent =
  | { readonly kind: 'image' | 'audio' | 'video'; readonly url: string }
  | { readonly kind: 'pdf'; readonly bytes: Uint8Array }
  | { readonly kind: 'doc'; readonly blocks: DocBlock[] }
  | { readonly kind: 'slides'; readonly slides: Slide[] }
  | { readonly kind: 'sheet'; readonly sheets: Sheet[] }
  | { readonly kind: 'table'; readonly table: CsvTable }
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

// Runs a reader, turning its refusals into their sentences and anything else into the general one.
async function read<T>(reader: () => Promise<T>): Promise<T> {
  const { ReadFailure } = await import('./readers/zip.ts');
  try {
    return await reader();
  } catch (error) {
    if (error instanceof ReadFailure) {
      throw new PreviewFailure(error.message);
    }
    console.warn('[preview] a reader failed:', error);
    throw new PreviewFailure(UNREADABLE);
  }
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
    case 'doc': {
      const bytes = new Uint8Array(await response.arrayBuffer());
      const { readDocx } = await import('./readers/docx.ts');
      return { kind, blocks: await read(() => Promise.resolve(readDocx(bytes))) };
    }
    case 'slides': {
      const bytes = new Uint8Array(await response.arrayBuffer());
      const { readPptx } = await import('./readers/pptx.ts');
      return { kind, slides: await read(() => Promise.resolve(readPptx(bytes))) };
    }
    case 'sheet': {
      const bytes = new Uint8Array(await response.arrayBuffer());
      const { readXlsx } = await import('./readers/xlsx.ts');
      return { kind, sheets: await read(() => Promise.resolve(readXlsx(bytes))) };
    }
    case 'table': {
      const text = await response.text();
      const { readCsv, separatorFor } = await import('./readers/csv.ts');
      return {
        kind,
        table: await read(() => Promise.resolve(readCsv(text, separatorFor(file.name, file.mime)))),
      };
    }
    case 'markdown':
    case 'code':
    case 'text':
      return { kind, text: await response.text() };
  }
}
