// One reading job of the preview, the same in a worker and on the page: the bytes or text of a
// file in, what the view draws out, or the sentence that says why not.
import { readCsv, type CsvTable } from './csv.ts';
import { readDocx, type DocBlock } from './docx.ts';
import { readPptx, type Slide } from './pptx.ts';
import { readXlsx, type Sheet } from './xlsx.ts';
import { ReadFailure } from './zip.ts';

/** What to read. */
export type ReadJob =
  | { readonly kind: 'doc' | 'slides' | 'sheet'; readonly bytes: Uint8Array }
  | { readonly kind: 'table'; readonly text: string; readonly separator: ',' | '\t' };

/** What was read. */
export type ReadResult =
  | { readonly kind: 'doc'; readonly blocks: DocBlock[] }
  | { readonly kind: 'slides'; readonly slides: Slide[] }
  | { readonly kind: 'sheet'; readonly sheets: Sheet[] }
  | { readonly kind: 'table'; readonly table: CsvTable };

/** The answer of a job: its result, or the sentence of a refusal (none for an unexpected fault). */
export type ReadAnswer =
  | { readonly ok: true; readonly result: ReadResult }
  | { readonly ok: false; readonly sentence: string | undefined };

function read(job: ReadJob): ReadResult {
  switch (job.kind) {
    case 'doc':
      return { kind: job.kind, blocks: readDocx(job.bytes) };
    case 'slides':
      return { kind: job.kind, slides: readPptx(job.bytes) };
    case 'sheet':
      return { kind: job.kind, sheets: readXlsx(job.bytes) };
    case 'table':
      return { kind: job.kind, table: readCsv(job.text, job.separator) };
  }
}

/** Runs a job, turning a reader's refusal into its sentence. */
export function runReadJob(job: ReadJob): ReadAnswer {
  try {
    return { ok: true, result: read(job) };
  } catch (error) {
    if (error instanceof ReadFailure) {
      return { ok: false, sentence: error.message };
    }
    console.warn('[preview] a reader failed:', error);
    return { ok: false, sentence: undefined };
  }
}
