// What the preview window shows for a file: loading, a failure's sentence, or the file drawn.
import { lazy, Suspense, useEffect, useState } from 'react';
import type { PreviewKind } from '../uploads/file-kind.ts';
import type { OpenableFile } from '../ui/file-opener.ts';
import {
  loadPreview,
  PreviewFailure,
  UNREADABLE,
  type PreviewContent,
  type PreviewSource,
} from './load-preview.ts';
import { DocView } from './views/DocView.tsx';
import { ImageView, MediaView } from './views/MediaViews.tsx';
import { SheetView } from './views/SheetView.tsx';
import { SlidesView } from './views/SlidesView.tsx';
import { TableView } from './views/TableView.tsx';
import { CodeView, MarkdownView, TextView } from './views/TextViews.tsx';

// PDF.js is large; it loads with the first PDF opened.
const PdfView = lazy(() => import('./views/PdfView.tsx'));

/** The sentence and button of a file that has no preview. */
export const NO_PREVIEW = "There's no preview for this kind of file. Download it to open it.";

type Load =
  | { readonly state: 'loading' }
  | { readonly state: 'failed'; readonly message: string }
  | { readonly state: 'ready'; readonly content: PreviewContent };

/** A load and the file it belongs to: a late answer for another file is not shown. */
interface KeyedLoad {
  readonly id: string;
  readonly load: Load;
}

/** Props of {@link PreviewBody}. */
export interface PreviewBodyProps {
  readonly file: OpenableFile;
  readonly kind: PreviewKind;
  readonly onDownload: () => void;
  readonly source?: PreviewSource | undefined;
}

function Content({ content, name }: { readonly content: PreviewContent; readonly name: string }) {
  switch (content.kind) {
    case 'image':
      return <ImageView url={content.url} name={name} />;
    case 'audio':
    case 'video':
      return <MediaView url={content.url} kind={content.kind} name={name} />;
    case 'pdf':
      return (
        <Suspense fallback={<p className="korvi-file-preview-note">Opening {name}…</p>}>
          <PdfView bytes={content.bytes} name={name} />
        </Suspense>
      );
    case 'doc':
      return <DocView blocks={content.blocks} />;
    case 'slides':
      return <SlidesView slides={content.slides} />;
    case 'sheet':
      return <SheetView sheets={content.sheets} />;
    case 'table':
      return <TableView rows={content.table.rows} more={content.table.more} />;
    case 'markdown':
      return <MarkdownView text={content.text} />;
    case 'code':
      return <CodeView text={content.text} name={name} />;
    case 'text':
      return <TextView text={content.text} />;
  }
}

/** Loads and draws the preview of one file; closing it cancels the load. */
export function PreviewBody({ file, kind, onDownload, source }: PreviewBodyProps) {
  const [keyed, setKeyed] = useState<KeyedLoad | undefined>(undefined);
  const load: Load = keyed?.id === file.id ? keyed.load : { state: 'loading' };

  useEffect(() => {
    if (kind === 'none') {
      return;
    }
    const controller = new AbortController();
    loadPreview(file, kind, controller.signal, source).then(
      (content) => {
        if (controller.signal.aborted) {
          if ('url' in content) {
            URL.revokeObjectURL(content.url);
          }
          return;
        }
        setKeyed({ id: file.id, load: { state: 'ready', content } });
      },
      (error: unknown) => {
        if (!controller.signal.aborted) {
          const message = error instanceof PreviewFailure ? error.message : UNREADABLE;
          setKeyed({ id: file.id, load: { state: 'failed', message } });
        }
      },
    );
    return () => {
      controller.abort();
    };
  }, [file, kind, source]);

  if (kind === 'none') {
    return (
      <div className="korvi-file-preview-none">
        <p>{NO_PREVIEW}</p>
        <button type="button" className="korvi-file-preview-button" onClick={onDownload}>
          Download
        </button>
      </div>
    );
  }
  if (load.state === 'loading') {
    return <p className="korvi-file-preview-note">Opening {file.name}…</p>;
  }
  if (load.state === 'failed') {
    return (
      <p className="korvi-file-preview-note" role="alert">
        {load.message}
      </p>
    );
  }
  return <Content content={load.content} name={file.name} />;
}
