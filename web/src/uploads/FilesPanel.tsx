// The chat's files: what the person attached and what the bot made, with download and deletion.
import { useCallback, useEffect, useState } from 'react';
import Download from 'lucide-react/icons/download';
import Trash2 from 'lucide-react/icons/trash-2';
import X from 'lucide-react/icons/x';
import { Button } from '../ui/Button.tsx';
import { ConfirmDialog } from '../ui/ConfirmDialog.tsx';
import { useFileOpener } from '../ui/file-opener.ts';
import { chatFilesService, splitBySource, type ChatFilesService } from './chat-files.ts';
import { downloadChatFile } from './download.ts';
import { fileKind, previewKind } from './file-kind.ts';
import { FileKindBadge } from './FileKindBadge.tsx';
import { sizeText } from './limits.ts';
import { uploadErrorSentence } from './upload-error.ts';
import type { ChatFileRecord } from './wire.ts';
import './files-panel.css';

/** Props of {@link FilesPanel}. */
export interface FilesPanelProps {
  readonly agentId: string;
  readonly botName: string;
  /** Changing it loads the list again (a message with files went out, say). */
  readonly refresh?: number;
  /** Closes the panel; without it the panel is part of a larger view and has no close button. */
  readonly onClose?: (() => void) | undefined;
  /** The service calls; the page's own unless a test replaces them. */
  readonly service?: ChatFilesService | undefined;
}

type Load =
  | { readonly state: 'loading' }
  | { readonly state: 'failed'; readonly error: string }
  | { readonly state: 'loaded'; readonly files: readonly ChatFileRecord[] };

/** A load and the request (bot and refresh) it answers. */
interface KeyedLoad {
  readonly key: string;
  readonly load: Load;
}

/** The files panel of a bot's chat. */
export function FilesPanel({
  agentId,
  botName,
  refresh = 0,
  onClose,
  service = chatFilesService,
}: FilesPanelProps) {
  const key = `${agentId}\n${String(refresh)}`;
  const [keyed, setKeyed] = useState<KeyedLoad | undefined>(undefined);
  const [deleting, setDeleting] = useState<ChatFileRecord | undefined>(undefined);
  // An answer for an earlier bot or refresh is ignored: it is not the current key's.
  const load: Load = keyed?.key === key ? keyed.load : { state: 'loading' };

  useEffect(() => {
    let current = true;
    service.list(agentId).then(
      (files) => {
        if (current) {
          setKeyed({ key, load: { state: 'loaded', files } });
        }
      },
      (error: unknown) => {
        if (current) {
          setKeyed({ key, load: { state: 'failed', error: uploadErrorSentence(error) } });
        }
      },
    );
    return () => {
      current = false;
    };
  }, [service, agentId, key]);

  const drop = useCallback((id: string) => {
    setKeyed((now) =>
      now?.load.state === 'loaded'
        ? {
            key: now.key,
            load: { state: 'loaded', files: now.load.files.filter((f) => f.id !== id) },
          }
        : now,
    );
  }, []);

  return (
    <section
      aria-label="Files in this chat"
      className={
        onClose === undefined ? 'korvi-files-panel korvi-files-embedded' : 'korvi-files-panel'
      }
    >
      {onClose !== undefined && (
        <header className="korvi-files-panel-header">
          <h2>Files</h2>
          <Button variant="ghost" aria-label="Close files" onClick={onClose}>
            <X aria-hidden size={16} />
          </Button>
        </header>
      )}
      {load.state === 'loading' && <p className="korvi-files-status">Loading files</p>}
      {load.state === 'failed' && (
        <p className="korvi-files-status" role="alert">
          {load.error}
        </p>
      )}
      {load.state === 'loaded' && (
        <FileSections
          files={load.files}
          botName={botName}
          service={service}
          onDelete={setDeleting}
        />
      )}
      <ConfirmDialog
        open={deleting !== undefined}
        onOpenChange={(open) => {
          if (!open) {
            setDeleting(undefined);
          }
        }}
        title={`Delete ${deleting?.name ?? ''}?`}
        text="It goes from this chat and can't be opened from its message any more. This can't be undone."
        confirmLabel="Delete file"
        busyLabel="Deleting…"
        onConfirm={async () => {
          if (deleting !== undefined) {
            await service.remove(deleting.id);
            drop(deleting.id);
          }
        }}
      />
    </section>
  );
}

interface FileSectionsProps {
  readonly files: readonly ChatFileRecord[];
  readonly botName: string;
  readonly service: ChatFilesService;
  readonly onDelete: (file: ChatFileRecord) => void;
}

function FileSections({ files, botName, service, onDelete }: FileSectionsProps) {
  if (files.length === 0) {
    return (
      <p className="korvi-files-status">
        No files in this chat yet. Attach one to a message, or ask {botName} to make you a
        spreadsheet, a document or a report.
      </p>
    );
  }
  const { fromYou, fromBot } = splitBySource(files);
  const sections: [string, ChatFileRecord[]][] = [
    ['From you', fromYou],
    [`From ${botName}`, fromBot],
  ];
  return (
    <>
      {sections
        .filter(([, list]) => list.length > 0)
        .map(([title, list]) => (
          <section key={title} aria-label={title} className="korvi-files-section">
            <h3>{title}</h3>
            <ul>
              {list.map((file) => (
                <FileRow key={file.id} file={file} service={service} onDelete={onDelete} />
              ))}
            </ul>
          </section>
        ))}
    </>
  );
}

interface FileRowProps {
  readonly file: ChatFileRecord;
  readonly service: ChatFilesService;
  readonly onDelete: (file: ChatFileRecord) => void;
}

function FileRow({ file, service, onDelete }: FileRowProps) {
  const [failure, setFailure] = useState<string | undefined>(undefined);
  const [shownLink, setShownLink] = useState<string | undefined>(undefined);
  const open = useFileOpener();
  const opens =
    open !== undefined && !file.expired && previewKind(file.name, file.mime, file.size) !== 'none';

  const download = async (): Promise<void> => {
    setFailure(undefined);
    const outcome = await downloadChatFile(file.id, service);
    if (outcome.kind === 'failed') {
      setFailure(outcome.sentence);
    } else if (outcome.kind === 'link') {
      setShownLink(outcome.url);
    }
  };

  return (
    <li className="korvi-files-row" aria-label={file.name}>
      <FileKindBadge kind={fileKind(file.name, file.mime)} />
      <div className="korvi-files-row-text">
        <span className="korvi-files-name">{file.name}</span>
        <span className={failure === undefined ? 'korvi-files-size' : 'korvi-files-error'}>
          {file.expired
            ? `Deleted after its time (${sizeText(file.size)})`
            : (failure ?? sizeText(file.size))}
        </span>
        {shownLink !== undefined && (
          <span className="korvi-files-link">
            Couldn't open your browser. Copy this link: <code>{shownLink}</code>
          </span>
        )}
      </div>
      {opens && (
        <Button
          variant="ghost"
          aria-label={`Open ${file.name}`}
          onClick={(event) => {
            open(file, event.currentTarget);
          }}
        >
          Open
        </Button>
      )}
      {!file.expired && (
        <Button
          variant="ghost"
          aria-label={`Download ${file.name}`}
          onClick={() => void download()}
        >
          <Download aria-hidden size={16} />
        </Button>
      )}
      <Button
        variant="ghost"
        aria-label={`Delete ${file.name}`}
        onClick={() => {
          onDelete(file);
        }}
      >
        <Trash2 aria-hidden size={16} />
      </Button>
    </li>
  );
}
