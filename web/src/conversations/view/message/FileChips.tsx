import { useState } from 'react';
import Download from 'lucide-react/icons/download';
import { downloadChatFile } from '../../../uploads/download.ts';
import { FileKindBadge } from '../../../uploads/FileKindBadge.tsx';
import { useFileOpener, type FileOpener } from '../../../ui/file-opener.ts';
import type { WireChatFile } from '../../../live/frames.ts';
import { fileChip, type FileChip as Chip } from './file-chips.ts';

/** A message's files as chips: a chip opens its file's preview when there is one, else downloads it. */
export function FileChips({ files }: { readonly files: readonly WireChatFile[] }) {
  const open = useFileOpener();
  if (files.length === 0) {
    return null;
  }
  return (
    <div className="korvi-msg-files">
      <ul aria-label="Files">
        {files.map((file) => (
          <FileChipItem key={file.id} chip={fileChip(file)} open={open} />
        ))}
      </ul>
    </div>
  );
}

function FileChipItem({
  chip,
  open,
}: {
  readonly chip: Chip;
  readonly open: FileOpener | undefined;
}) {
  // What the chip shows in place of its size: a failed download's sentence or a link to copy.
  const [failure, setFailure] = useState<string | undefined>(undefined);
  const [shownLink, setShownLink] = useState<string | undefined>(undefined);
  const opens = chip.previewable && open !== undefined;
  const file = { id: chip.id, name: chip.name, mime: chip.mime, size: chip.bytes };

  const download = (): void => {
    setFailure(undefined);
    setShownLink(undefined);
    void downloadChatFile(chip.id).then((outcome) => {
      if (outcome.kind === 'failed') {
        setFailure(outcome.sentence);
      } else if (outcome.kind === 'link') {
        setShownLink(outcome.url);
      }
    });
  };

  return (
    <li className="korvi-msg-file-item" aria-label={chip.name}>
      <button
        type="button"
        className="korvi-msg-file"
        aria-label={opens ? `Open ${chip.name}` : `Download ${chip.name}`}
        title={opens ? `Open ${chip.name}` : `Download ${chip.name}`}
        onClick={(event) => {
          if (opens) {
            open(file, event.currentTarget);
          } else {
            download();
          }
        }}
      >
        <FileKindBadge kind={chip.kind} />
        <span className="korvi-msg-file-name">{chip.name}</span>
        {failure !== undefined ? (
          <span className="korvi-msg-file-error" role="alert">
            {failure}
          </span>
        ) : (
          chip.size !== undefined && <span className="korvi-msg-file-size">{chip.size}</span>
        )}
      </button>
      {opens && (
        <button
          type="button"
          className="korvi-msg-file-action"
          onClick={(event) => {
            open(file, event.currentTarget);
          }}
        >
          Open
        </button>
      )}
      <button
        type="button"
        className="korvi-msg-file-action"
        aria-label="Download"
        onClick={download}
      >
        <Download size={14} aria-hidden="true" />
      </button>
      {shownLink !== undefined && (
        <span className="korvi-msg-file-link">
          Couldn't open your browser. Copy this link: <code>{shownLink}</code>
        </span>
      )}
    </li>
  );
}
