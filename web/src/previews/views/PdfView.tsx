// A PDF drawn page by page with PDF.js, whose worker comes from our own files. Scripts inside the
// file never run: PDF.js is kept from compiling code, and no scripting sandbox is loaded.
import { useCallback, useEffect, useLayoutEffect, useRef, useState } from 'react';
import type { PDFDocumentProxy, PDFPageProxy } from 'pdfjs-dist';
import workerUrl from 'pdfjs-dist/build/pdf.worker.min.mjs?url';
import {
  currentPage,
  fitPageZoom,
  fitWidthZoom,
  PDF_MAX_PAGES,
  stepZoom,
} from '../preview-rules.ts';

/** Props of {@link PdfView}. */
export interface PdfViewProps {
  readonly bytes: Uint8Array;
  readonly name: string;
}

/** The sentence shown when PDF.js cannot open the file. */
export const PDF_FAILED =
  "This PDF couldn't be shown here. Download it or open it in your browser.";

type Zoom =
  { readonly mode: 'fit-width' | 'fit-page' } | { readonly mode: 'fixed'; readonly value: number };

type Opened =
  | { readonly state: 'opening' }
  | { readonly state: 'failed' }
  | { readonly state: 'open'; readonly doc: PDFDocumentProxy; readonly first: PDFPageProxy };

async function openDocument(bytes: Uint8Array): Promise<PDFDocumentProxy> {
  const pdfjs = await import('pdfjs-dist');
  pdfjs.GlobalWorkerOptions.workerSrc = workerUrl;
  // PDF.js takes the buffer over to its worker, so it gets a copy of its own.
  const task = pdfjs.getDocument({
    data: bytes.slice(),
    isEvalSupported: false,
    enableXfa: false,
    stopAtErrors: false,
  });
  return task.promise;
}

/** Draws one page at a zoom into a canvas, with the page's text inside it for screen readers. */
function PdfPage({
  doc,
  number,
  zoom,
}: {
  readonly doc: PDFDocumentProxy;
  readonly number: number;
  readonly zoom: number;
}) {
  const canvas = useRef<HTMLCanvasElement>(null);
  const [text, setText] = useState('');
  const [size, setSize] = useState<{ width: number; height: number } | undefined>(undefined);
  useEffect(() => {
    // The drawing is stopped when the zoom changes or the page goes; late results are dropped.
    let cancelled = false;
    const live = (): boolean => !cancelled;
    let task: { cancel: () => void } | undefined;
    void doc.getPage(number).then(async (page) => {
      if (!live() || canvas.current === null) {
        return;
      }
      const ratio = window.devicePixelRatio || 1;
      const viewport = page.getViewport({ scale: zoom * ratio });
      const target = canvas.current;
      target.width = Math.floor(viewport.width);
      target.height = Math.floor(viewport.height);
      setSize({ width: viewport.width / ratio, height: viewport.height / ratio });
      const render = page.render({ canvas: target, viewport });
      task = render;
      try {
        await render.promise;
        const content = await page.getTextContent();
        if (live()) {
          setText(content.items.map((item) => ('str' in item ? item.str : '')).join(' '));
        }
      } catch {
        // A cancelled or failed drawing leaves the page blank; the others still draw.
      }
    });
    return () => {
      cancelled = true;
      task?.cancel();
    };
  }, [doc, number, zoom]);
  return (
    <div role="group" aria-label={`Page ${String(number)}`} className="korvi-file-preview-pdf-page">
      <canvas
        ref={canvas}
        data-page={number}
        style={size === undefined ? undefined : { width: size.width, height: size.height }}
      >
        {text}
      </canvas>
    </div>
  );
}

/** The pages of a PDF with zoom, a page counter and page stepping. */
export default function PdfView({ bytes, name }: PdfViewProps) {
  const [opened, setOpened] = useState<Opened>({ state: 'opening' });
  const [zoom, setZoom] = useState<Zoom>({ mode: 'fit-width' });
  const [view, setView] = useState({ width: 0, height: 0 });
  const [page, setPage] = useState(1);
  const scroller = useRef<HTMLDivElement>(null);

  useEffect(() => {
    let alive = true;
    let doc: PDFDocumentProxy | undefined;
    openDocument(bytes)
      .then(async (opened) => {
        doc = opened;
        const first = await opened.getPage(1);
        if (alive) {
          setOpened({ state: 'open', doc: opened, first });
        }
      })
      .catch((error: unknown) => {
        console.warn('[preview] PDF.js could not open the file:', error);
        if (alive) {
          setOpened({ state: 'failed' });
        }
      });
    return () => {
      alive = false;
      void doc?.destroy();
    };
  }, [bytes]);

  // The fit modes follow the window's size.
  useLayoutEffect(() => {
    const element = scroller.current;
    if (element === null) {
      return;
    }
    const measure = (): void => {
      setView({ width: element.clientWidth, height: element.clientHeight });
    };
    measure();
    const observer = new ResizeObserver(measure);
    observer.observe(element);
    return () => {
      observer.disconnect();
    };
  }, [opened.state]);

  const pages = opened.state === 'open' ? Math.min(opened.doc.numPages, PDF_MAX_PAGES) : 0;

  const onScroll = useCallback(() => {
    const element = scroller.current;
    if (element === null) {
      return;
    }
    const box = element.getBoundingClientRect();
    const tops = [...element.querySelectorAll('canvas')].map(
      (c) => c.getBoundingClientRect().top - box.top,
    );
    setPage(currentPage(tops, element.clientHeight / 2));
  }, []);

  if (opened.state === 'opening') {
    return <p className="korvi-file-preview-note">Opening {name}…</p>;
  }
  if (opened.state === 'failed') {
    return (
      <p className="korvi-file-preview-note" role="alert">
        {PDF_FAILED}
      </p>
    );
  }
  const base = opened.first.getViewport({ scale: 1 });
  const scale =
    zoom.mode === 'fixed'
      ? zoom.value
      : zoom.mode === 'fit-width'
        ? fitWidthZoom(view.width, base.width)
        : fitPageZoom(view.width, view.height, base.width, base.height);
  const shownScale = Number.isFinite(scale) && scale > 0 ? scale : 1;

  const goTo = (target: number): void => {
    const element = scroller.current;
    const canvas = element?.querySelector(`canvas[data-page="${String(target)}"]`);
    if (element && canvas instanceof HTMLElement) {
      const top =
        canvas.getBoundingClientRect().top -
        element.getBoundingClientRect().top +
        element.scrollTop;
      element.scrollTo({ top: top - 16, behavior: 'smooth' });
    }
  };

  return (
    <div className="korvi-file-preview-pdf">
      <div className="korvi-file-preview-toolbar" role="toolbar" aria-label="PDF">
        <button
          type="button"
          onClick={() => {
            goTo(Math.max(1, page - 1));
          }}
          disabled={page <= 1}
        >
          Previous page
        </button>
        <span className="korvi-file-preview-page-count" aria-live="polite">
          {page} / {opened.doc.numPages}
        </span>
        <button
          type="button"
          onClick={() => {
            goTo(Math.min(pages, page + 1));
          }}
          disabled={page >= pages}
        >
          Next page
        </button>
        <button
          type="button"
          onClick={() => {
            setZoom({ mode: 'fixed', value: stepZoom(shownScale, 'out') });
          }}
        >
          Zoom out
        </button>
        <span className="korvi-file-preview-zoom">{Math.round(shownScale * 100)}%</span>
        <button
          type="button"
          onClick={() => {
            setZoom({ mode: 'fixed', value: stepZoom(shownScale, 'in') });
          }}
        >
          Zoom in
        </button>
        <button
          type="button"
          aria-pressed={zoom.mode === 'fit-width'}
          onClick={() => {
            setZoom({ mode: 'fit-width' });
          }}
        >
          Fit width
        </button>
        <button
          type="button"
          aria-pressed={zoom.mode === 'fit-page'}
          onClick={() => {
            setZoom({ mode: 'fit-page' });
          }}
        >
          Fit page
        </button>
      </div>
      <div className="korvi-file-preview-pdf-pages" ref={scroller} onScroll={onScroll}>
        {view.width > 0 &&
          Array.from({ length: pages }, (_, i) => (
            <PdfPage key={i + 1} doc={opened.doc} number={i + 1} zoom={shownScale} />
          ))}
        {opened.doc.numPages > PDF_MAX_PAGES && (
          <p className="korvi-file-preview-note">
            Showing the first {PDF_MAX_PAGES} of {opened.doc.numPages} pages; download the file for
            all of it.
          </p>
        )}
      </div>
    </div>
  );
}
