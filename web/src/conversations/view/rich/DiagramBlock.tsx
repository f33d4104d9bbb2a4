// A "mermaid" code block of a reply: drawn once its fence has closed.
import * as RadixDialog from '@radix-ui/react-dialog';
import { useEffect, useLayoutEffect, useRef, useState } from 'react';
import { codeCaption } from '../code-caption.ts';
import { CopyButton } from './CopyButton.tsx';
import type { DiagramPalette } from './mermaid-chunk.ts';
import { lazyModule } from './lazy.ts';
import { adoptSheet, prepareSvg, type PreparedSvg } from './svg-node.ts';
import { usePageTheme, type PageTheme } from './use-theme.ts';
import './rich.css';

const library = lazyModule(() => import('./mermaid-chunk.ts'));

let drawings = 0;

/** The id of the next drawing. */
function nextDiagramId(): string {
  drawings += 1;
  return `korvi-diagram-${String(drawings)}`;
}

/** The sentence shown under a diagram that could not be drawn. */
export const DIAGRAM_FAILED = "This diagram couldn't be drawn, so it's shown as text.";

function palette(theme: PageTheme): DiagramPalette {
  const style = getComputedStyle(document.documentElement);
  const read = (name: string, fallback: string) => style.getPropertyValue(name).trim() || fallback;
  const dark = theme === 'dark';
  return {
    dark,
    background: read('--korvi-bg', dark ? '#111110' : '#f7f6f3'),
    surface: read('--korvi-surface', dark ? '#1b1b1a' : '#ffffff'),
    sunken: read('--korvi-surface-sunken', dark ? '#151514' : '#efede8'),
    text: read('--korvi-text', dark ? '#eeeeec' : '#1c1b19'),
    muted: read('--korvi-text-muted', dark ? '#a1a09a' : '#6b6862'),
    border: read('--korvi-border-strong', dark ? '#3b3a37' : '#cfcbc3'),
    accent: read('--korvi-link', '#3e63dd'),
    font: getComputedStyle(document.body).fontFamily || 'sans-serif',
  };
}

type Drawing =
  | { readonly state: 'drawing' }
  | { readonly state: 'drawn'; readonly svg: PreparedSvg }
  | { readonly state: 'failed' };

function useDiagram(text: string, theme: PageTheme, wanted: boolean): Drawing {
  const [drawing, setDrawing] = useState<{ key: string; value: Drawing }>();
  const key = `${theme}\n${text}`;
  useEffect(() => {
    if (!wanted) {
      return;
    }
    let alive = true;
    const id = nextDiagramId();
    library
      .load()
      .then((module) => module.drawDiagram(id, text, palette(theme)))
      .then((drawn) => {
        const svg = prepareSvg(drawn);
        if (alive) {
          setDrawing({
            key,
            value: svg === undefined ? { state: 'failed' } : { state: 'drawn', svg },
          });
        }
      })
      .catch(() => {
        if (alive) {
          setDrawing({ key, value: { state: 'failed' } });
        }
      });
    return () => {
      alive = false;
    };
  }, [key, text, theme, wanted]);
  // A drawing of an older text or theme is not shown; the new one is on its way.
  return drawing?.key === key ? drawing.value : { state: 'drawing' };
}

/** Places a prepared drawing into the page, with its style sheet while it is shown. */
function SvgHost({ svg, className }: { readonly svg: PreparedSvg; readonly className: string }) {
  const host = useRef<HTMLDivElement>(null);
  useLayoutEffect(() => {
    const element = host.current;
    if (element === null) {
      return;
    }
    const node = svg.root.cloneNode(true);
    element.replaceChildren(node);
    const release = adoptSheet(svg.sheet);
    return () => {
      release();
      element.replaceChildren();
    };
  }, [svg]);
  return <div ref={host} className={className} />;
}

function Source({ text }: { readonly text: string }) {
  return (
    <pre>
      <code>{text}</code>
    </pre>
  );
}

/** Props of {@link DiagramBlock}. */
export interface DiagramBlockProps {
  readonly text: string;
  /** The fence has not closed yet: the text is shown as it arrives. */
  readonly open: boolean;
}

/** A diagram of a reply, with its code, a full-window view and a copy button. */
export function DiagramBlock({ text, open }: DiagramBlockProps) {
  const theme = usePageTheme();
  const drawing = useDiagram(text, theme, !open);
  const [showCode, setShowCode] = useState(false);
  const [fullScreen, setFullScreen] = useState(false);
  const drawn = drawing.state === 'drawn' ? drawing.svg : undefined;
  return (
    <figure className="korvi-reply-code korvi-rich-diagram">
      <figcaption className="korvi-rich-caption">
        <span className="korvi-rich-caption-title">{codeCaption('mermaid')}</span>
        <span className="korvi-rich-caption-actions">
          {drawn !== undefined && (
            <>
              <button
                type="button"
                className="korvi-rich-button"
                onClick={() => {
                  setShowCode(!showCode);
                }}
              >
                {showCode ? 'Show diagram' : 'Show code'}
              </button>
              <button
                type="button"
                className="korvi-rich-button"
                onClick={() => {
                  setFullScreen(true);
                }}
              >
                Open full screen
              </button>
            </>
          )}
          <CopyButton text={() => text} label="Copy diagram code" />
        </span>
      </figcaption>
      {open || drawn === undefined || showCode ? <Source text={text} /> : null}
      {!open && drawn !== undefined && !showCode && (
        <SvgHost svg={drawn} className="korvi-rich-diagram-svg" />
      )}
      {!open && drawing.state === 'drawing' && (
        <p className="korvi-rich-note" role="status">
          Drawing…
        </p>
      )}
      {!open && drawing.state === 'failed' && <p className="korvi-rich-note">{DIAGRAM_FAILED}</p>}
      {drawn !== undefined && (
        <RadixDialog.Root open={fullScreen} onOpenChange={setFullScreen}>
          <RadixDialog.Portal>
            <RadixDialog.Content className="korvi-rich-fullscreen" aria-describedby={undefined}>
              <div className="korvi-rich-fullscreen-bar">
                <RadixDialog.Title className="korvi-rich-fullscreen-title">
                  {codeCaption('mermaid')}
                </RadixDialog.Title>
                <CopyButton text={() => text} label="Copy diagram code" />
                <RadixDialog.Close className="korvi-rich-button">Close</RadixDialog.Close>
              </div>
              <SvgHost svg={drawn} className="korvi-rich-diagram-svg korvi-rich-fullscreen-svg" />
            </RadixDialog.Content>
          </RadixDialog.Portal>
        </RadixDialog.Root>
      )}
    </figure>
  );
}
