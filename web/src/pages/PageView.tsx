// An open page: its title, where its saving stands, the person's choices when both sides wrote,
// and the page itself in the line editor or as raw Markdown.
import ArrowLeft from 'lucide-react/icons/arrow-left';
import X from 'lucide-react/icons/x';
import { useEffect, useState } from 'react';
import type { KeyboardEvent } from 'react';
import { useClock } from '../conversations/use-clock.ts';
import { pagesApi } from '../lib/api/pages.ts';
import { Button } from '../ui/Button.tsx';
import { ConfirmDialog } from '../ui/ConfirmDialog.tsx';
import { Notice } from '../ui/Notice.tsx';
import { Tooltip } from '../ui/Tooltip.tsx';
import { LineEditor } from './LineEditor.tsx';
import { MarkdownEditor } from './MarkdownEditor.tsx';
import type { PageStore } from './page-store.ts';
import { ACTION_LABELS, bannerOf, statusText } from './status.ts';
import { useOpenPage } from './use-open-page.ts';
import './pages.css';

/** Props of {@link PageView}. */
export interface PageViewProps {
  readonly workspaceId: string;
  readonly pageId: string;
  /** The name of the bot the page belongs to, from the page's bot id once it is read. */
  readonly botName: (agentId: string | undefined) => string;
  /** Goes back to the bot's pages ("All pages"). */
  readonly onBack: () => void;
  readonly onClose: () => void;
  /** Told the page's bot once the page is read. */
  readonly onPageBot?: ((agentId: string) => void) | undefined;
}

const MAX_TITLE = 200;

function act(store: PageStore, action: keyof typeof ACTION_LABELS): void {
  switch (action) {
    case 'load-latest':
      store.loadLatest();
      return;
    case 'keep-mine':
    case 'save-mine':
      store.saveMine();
      return;
    case 'retry':
      store.retry();
      return;
  }
}

/** One page, open to read and edit; it saves as the person types. */
export function PageView({
  workspaceId,
  pageId,
  botName,
  onBack,
  onClose,
  onPageBot,
}: PageViewProps) {
  const { view, store } = useOpenPage(workspaceId, pageId);
  const pageBot = view.editor.page?.agent_id;
  useEffect(() => {
    if (pageBot !== undefined) {
      onPageBot?.(pageBot);
    }
  }, [pageBot, onPageBot]);
  const [markdown, setMarkdown] = useState(false);
  const [deleting, setDeleting] = useState(false);
  const { editor } = view;
  const now = useClock();
  const bot = botName(editor.page?.agent_id);
  const editable = !editor.deleted && editor.page !== undefined;
  const banner = bannerOf(editor, bot);

  const leave = (then: () => void): void => {
    store.saveNow();
    then();
  };
  const onKeyDown = (event: KeyboardEvent): void => {
    if ((event.ctrlKey || event.metaKey) && event.key.toLowerCase() === 's') {
      event.preventDefault();
      store.saveNow();
    }
  };
  const edit = (change: { title?: string; content?: string }): void => {
    store.edit(change);
  };

  let body;
  if (view.loadError !== undefined) {
    body = (
      <div className="korvi-page-state">
        <Notice tone="problem">{view.loadError}</Notice>
        <Button
          onClick={() => {
            store.retry();
          }}
        >
          Try again
        </Button>
      </div>
    );
  } else if (view.loading) {
    body = <p className="korvi-page-muted korvi-page-state">Loading the page…</p>;
  } else if (editor.deleted) {
    body = (
      <div className="korvi-page-state">
        <Notice tone="problem">This page was deleted.</Notice>
      </div>
    );
  } else if (markdown) {
    body = (
      <MarkdownEditor
        content={editor.content}
        onChange={(content) => {
          edit({ content });
        }}
      />
    );
  } else {
    body = (
      <LineEditor
        content={editor.content}
        botName={bot}
        editable={editable}
        onChange={(content) => {
          edit({ content });
        }}
      />
    );
  }

  return (
    <section
      className="korvi-page"
      aria-label={editor.title === '' ? 'Untitled page' : editor.title}
      onKeyDown={onKeyDown}
    >
      <header className="korvi-page-head">
        <Button
          variant="ghost"
          onClick={() => {
            leave(onBack);
          }}
        >
          <ArrowLeft size={14} aria-hidden="true" />
          All pages
        </Button>
        <div className="korvi-page-head-actions">
          {editable && (
            <Button
              variant="ghost"
              aria-pressed={markdown}
              onClick={() => {
                if (markdown) {
                  store.saveNow();
                }
                setMarkdown(!markdown);
              }}
            >
              {markdown ? 'Done' : 'Markdown'}
            </Button>
          )}
          <Tooltip text="Close page" side="bottom">
            <button
              type="button"
              className="korvi-page-close"
              aria-label="Close page"
              onClick={() => {
                leave(onClose);
              }}
            >
              <X size={16} aria-hidden="true" />
            </button>
          </Tooltip>
        </div>
      </header>
      <input
        className="korvi-page-title"
        aria-label="Title"
        placeholder="Untitled page"
        maxLength={MAX_TITLE}
        value={editor.title}
        disabled={!editable}
        onChange={(event) => {
          edit({ title: event.target.value });
        }}
      />
      <p className="korvi-page-status">{statusText(editor, bot, now)}</p>
      {banner !== undefined && (
        <div className="korvi-page-banner" role="alert">
          <span>{banner.text}</span>
          {banner.actions.map((action) => (
            <Button
              key={action}
              variant={action === 'load-latest' ? 'secondary' : 'primary'}
              onClick={() => {
                act(store, action);
              }}
            >
              {ACTION_LABELS[action]}
            </Button>
          ))}
        </div>
      )}
      <div className="korvi-page-body">{body}</div>
      <footer className="korvi-page-foot">
        <span className="korvi-page-muted">Click any line to edit · saves as you type</span>
        {editable && (
          <Button
            variant="danger"
            onClick={() => {
              setDeleting(true);
            }}
          >
            Delete page
          </Button>
        )}
      </footer>
      <ConfirmDialog
        open={deleting}
        onOpenChange={setDeleting}
        title={`Delete ${editor.title.trim() === '' ? 'this page' : editor.title}?`}
        text={`It's gone for you and for ${bot}. This can't be undone.`}
        confirmLabel="Delete page"
        busyLabel="Deleting…"
        onConfirm={async () => {
          await pagesApi.remove(pageId);
          onBack();
        }}
      />
    </section>
  );
}
