// The files attached to the message being written, one chip each.
import X from 'lucide-react/icons/x';
import { sizeText } from '../../uploads/limits.ts';
import type { UploadEntry } from '../../uploads/upload-list.ts';

/** Props of {@link FileChips}. */
export interface FileChipsProps {
  readonly files: readonly UploadEntry[];
  readonly onRemove: (key: string) => void;
}

function detail(entry: UploadEntry): string {
  switch (entry.status) {
    case 'failed':
      return entry.error ?? "Couldn't upload";
    case 'uploading':
      return `Uploading ${String(Math.round(entry.progress * 100))}%`;
    case 'ready':
      return sizeText(entry.size);
  }
}

/** Name, state and a remove button for each attached file. */
export function FileChips({ files, onRemove }: FileChipsProps) {
  if (files.length === 0) {
    return null;
  }
  return (
    <ul aria-label="Attached files" className="korvi-composer-files">
      {files.map((entry) => (
        <li
          key={entry.key}
          aria-label={entry.name}
          className={`korvi-composer-file korvi-composer-file-${entry.status}`}
        >
          <span className="korvi-composer-file-name">{entry.name}</span>
          <span
            className="korvi-composer-file-detail"
            role={entry.status === 'failed' ? 'alert' : undefined}
          >
            {detail(entry)}
          </span>
          <button
            type="button"
            className="korvi-composer-file-remove"
            aria-label={`Remove ${entry.name}`}
            onClick={() => {
              onRemove(entry.key);
            }}
          >
            <X aria-hidden size={14} />
          </button>
          {entry.status === 'uploading' && (
            <span className="korvi-composer-file-bar" aria-hidden>
              <span style={{ width: `${String(Math.round(entry.progress * 100))}%` }} />
            </span>
          )}
        </li>
      ))}
    </ul>
  );
}
