import { useCallback, useEffect, useRef, useState } from 'react';
import FileIcon from 'lucide-react/icons/file';
import Folder from 'lucide-react/icons/folder';
import { answer } from '../lib/api/answer.ts';
import { computerApi } from '../lib/api/computer.ts';
import { ApiError } from '../lib/api/errors.ts';
import { errorMessage } from '../lib/api/error-message.ts';
import { Button } from '../ui/Button.tsx';
import { crumbs, downloadFile, joinPath, uploadFile } from './file-paths.ts';
import { fileSize } from './labels.ts';
import { listingDecoder, type FileEntry } from './records.ts';

/** How often the open folder is listed again. */
export const FILES_POLL_MS = 4000;

/** Props of {@link FilesView}. */
export interface FilesViewProps {
  readonly workspaceId: string;
}

// A failure's sentence: the transfers' own messages are written for people already.
function failureText(error: unknown): string {
  return error instanceof Error && !(error instanceof ApiError)
    ? error.message
    : errorMessage(error);
}

function saveAs(blob: Blob, name: string): void {
  const url = URL.createObjectURL(blob);
  const link = document.createElement('a');
  link.href = url;
  link.download = name;
  link.click();
  // The click has handed the bytes over; the address is no longer needed.
  setTimeout(() => {
    URL.revokeObjectURL(url);
  }, 0);
}

/** The computer's files: a folder at a time, with new folders, uploads, downloads and deletion. */
export function FilesView({ workspaceId }: FilesViewProps) {
  const [path, setPath] = useState('/');
  const [entries, setEntries] = useState<readonly FileEntry[] | undefined>(undefined);
  // A listing's failure lasts until the next listing; an operation's until the next operation.
  const [listFailure, setListFailure] = useState<string | undefined>(undefined);
  const [failure, setFailure] = useState<string | undefined>(undefined);
  const [busy, setBusy] = useState(false);
  const picker = useRef<HTMLInputElement>(null);
  const listing = useRef(0);

  // Lists a folder; an answer overtaken by a later listing is dropped.
  const list = useCallback(
    (folder: string): void => {
      listing.current += 1;
      const id = listing.current;
      answer(listingDecoder, computerApi.files(workspaceId, folder)).then(
        (found) => {
          if (id === listing.current) {
            setEntries(found);
            setListFailure(undefined);
          }
        },
        (error: unknown) => {
          if (id === listing.current) {
            setListFailure(failureText(error));
          }
        },
      );
    },
    [workspaceId],
  );

  useEffect(() => {
    list(path);
    const timer = window.setInterval(() => {
      list(path);
    }, FILES_POLL_MS);
    return () => {
      window.clearInterval(timer);
    };
  }, [list, path]);

  // One operation at a time; the folder is listed again after it, whatever its outcome.
  const run = (operation: () => Promise<unknown>): void => {
    setBusy(true);
    setFailure(undefined);
    operation()
      .catch((error: unknown) => {
        setFailure(failureText(error));
      })
      .finally(() => {
        setBusy(false);
        list(path);
      });
  };

  const open = (folder: string): void => {
    setEntries(undefined);
    setPath(folder);
  };

  return (
    <div className="korvi-files">
      <div className="korvi-files-bar">
        <nav aria-label="Folder" className="korvi-files-crumbs">
          {crumbs(path).map((crumb) => (
            <button
              key={crumb.path}
              type="button"
              aria-current={crumb.path === path ? 'location' : undefined}
              onClick={() => {
                open(crumb.path);
              }}
            >
              {crumb.name}
            </button>
          ))}
        </nav>
        <Button
          disabled={busy}
          onClick={() => {
            const name = window.prompt('Folder name')?.trim() ?? '';
            if (name !== '') {
              run(() => computerApi.makeFolder(workspaceId, joinPath(path, name)));
            }
          }}
        >
          New folder
        </Button>
        <Button
          disabled={busy}
          onClick={() => {
            picker.current?.click();
          }}
        >
          Upload
        </Button>
        <input
          ref={picker}
          type="file"
          multiple
          hidden
          aria-label="Files to upload"
          onChange={(event) => {
            const files = [...(event.target.files ?? [])];
            event.target.value = '';
            if (files.length > 0) {
              run(() =>
                Promise.all(
                  files.map((file) => uploadFile(workspaceId, joinPath(path, file.name), file)),
                ),
              );
            }
          }}
        />
      </div>
      {[failure, listFailure].map(
        (text, index) =>
          text !== undefined && (
            <p key={index} role="alert" className="korvi-computers-error">
              {text}
            </p>
          ),
      )}
      {entries?.length === 0 && (
        <p className="korvi-computer-empty">
          This folder is empty. Upload a file, or ask a bot to save one here.
        </p>
      )}
      {entries !== undefined && entries.length > 0 && (
        <ul className="korvi-files-list" aria-label="Files">
          {entries.map((entry) => (
            <li key={entry.path}>
              {entry.dir ? <Folder size={16} aria-hidden /> : <FileIcon size={16} aria-hidden />}
              {entry.dir ? (
                <button
                  type="button"
                  className="korvi-files-name"
                  onClick={() => {
                    open(entry.path);
                  }}
                >
                  {entry.name}
                </button>
              ) : (
                <span className="korvi-files-name">{entry.name}</span>
              )}
              <span className="korvi-files-size">{entry.dir ? '' : fileSize(entry.size)}</span>
              <time className="korvi-files-time" dateTime={entry.modified}>
                {entry.modified === '' ? '' : new Date(entry.modified).toLocaleString()}
              </time>
              {!entry.dir && (
                <Button
                  variant="ghost"
                  disabled={busy}
                  aria-label={`Download ${entry.name}`}
                  onClick={() => {
                    run(async () => {
                      saveAs(await downloadFile(workspaceId, entry.path), entry.name);
                    });
                  }}
                >
                  Download
                </Button>
              )}
              <Button
                variant="ghost"
                disabled={busy}
                aria-label={`Delete ${entry.name}`}
                onClick={() => {
                  if (window.confirm(`Delete ${entry.name}?`)) {
                    run(() => computerApi.remove(workspaceId, entry.path));
                  }
                }}
              >
                Delete
              </Button>
            </li>
          ))}
        </ul>
      )}
    </div>
  );
}
