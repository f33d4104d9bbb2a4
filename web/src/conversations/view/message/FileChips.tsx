import { useState } from 'react';
import FileArchive from 'lucide-react/icons/file-archive';
import FileAudio from 'lucide-react/icons/file-audio';
import FileCode from 'lucide-react/icons/file-code';
import FileIcon from 'lucide-react/icons/file';
import FileImage from 'lucide-react/icons/file-image';
import FileSpreadsheet from 'lucide-react/icons/file-spreadsheet';
import FileText from 'lucide-react/icons/file-text';
import FileVideo from 'lucide-react/icons/file-video';
import { chatFilesApi } from '../../../lib/api/chat-files.ts';
import { errorMessage } from '../../../lib/api/error-message.ts';
import { openLink } from '../../../shell-bridge/open-link.ts';
import { safeHref } from '../../content/index.ts';
import type { WireChatFile } from '../../../live/frames.ts';
import { fileChip, type FileKind } from './file-chips.ts';

const ICONS: Readonly<Record<FileKind, typeof FileIcon>> = {
  image: FileImage,
  audio: FileAudio,
  video: FileVideo,
  sheet: FileSpreadsheet,
  code: FileCode,
  archive: FileArchive,
  text: FileText,
  file: FileIcon,
};

const NOT_OPENED = "The file couldn't be opened. Try again in a moment.";

// Asks for a fresh link (they expire) and hands it to the system browser; the sentence to show
// when that fails.
async function download(id: string): Promise<string | undefined> {
  try {
    const answer: unknown = await chatFilesApi.link(id);
    const url =
      typeof answer === 'object' && answer !== null && 'url' in answer ? answer.url : undefined;
    // Only a web address leaves for the browser, whatever the answer held.
    const href = typeof url === 'string' ? safeHref(url) : undefined;
    return href !== undefined && (await openLink(href)) ? undefined : NOT_OPENED;
  } catch (failure) {
    return errorMessage(failure);
  }
}

/** A message's files as chips; choosing one downloads it through the browser. */
export function FileChips({ files }: { readonly files: readonly WireChatFile[] }) {
  const [error, setError] = useState<string | undefined>(undefined);
  if (files.length === 0) {
    return null;
  }
  return (
    <div className="korvi-msg-files">
      <ul aria-label="Files">
        {files.map((file) => {
          const chip = fileChip(file);
          const Icon = ICONS[chip.kind];
          return (
            <li key={chip.id}>
              <button
                type="button"
                className="korvi-msg-file"
                title={`Download ${chip.name}`}
                onClick={() => {
                  setError(undefined);
                  void download(chip.id).then(setError);
                }}
              >
                <Icon size={16} aria-hidden="true" data-kind={chip.kind} />
                <span className="korvi-msg-file-name">{chip.name}</span>
                {chip.size !== undefined && (
                  <span className="korvi-msg-file-size">{chip.size}</span>
                )}
              </button>
            </li>
          );
        })}
      </ul>
      {error !== undefined && (
        <p role="alert" className="korvi-msg-card-error">
          {error}
        </p>
      )}
    </div>
  );
}
