// The full-window preview of a chat file: its name and size, download and close, and the file.
import * as RadixDialog from '@radix-ui/react-dialog';
import { useState } from 'react';
import Download from 'lucide-react/icons/download';
import X from 'lucide-react/icons/x';
import { downloadChatFile } from '../uploads/download.ts';
import { previewKind } from '../uploads/file-kind.ts';
import { sizeText } from '../uploads/limits.ts';
import type { OpenableFile } from '../ui/file-opener.ts';
import { Tooltip } from '../ui/Tooltip.tsx';
import type { PreviewSource } from './load-preview.ts';
import { PreviewBody } from './PreviewBody.tsx';
import './previews.css';

/** Props of {@link PreviewWindow}. */
export interface PreviewWindowProps {
  readonly file: OpenableFile;
  readonly onClose: () => void;
  /** Where focus goes when the preview closes: what opened it. */
  readonly returnFocus: HTMLElement | null;
  readonly source?: PreviewSource | undefined;
}

// Control characters in a name would move or hide what follows them; they show as a box instead.
function shownName(name: string): string {
  // eslint-disable-next-line no-control-regex -- control characters are exactly what is replaced
  return name.replace(/[\u0000-\u001f\u007f-\u009f]/g, '\uFFFD');
}

/** A modal that fills the window: Escape closes it and focus stays inside until it does. */
export function PreviewWindow({ file, onClose, returnFocus, source }: PreviewWindowProps) {
  const [failure, setFailure] = useState<string | undefined>(undefined);
  const [shownLink, setShownLink] = useState<string | undefined>(undefined);
  const kind = previewKind(file.name, file.mime, file.size);
  const name = shownName(file.name);

  const download = (): void => {
    setFailure(undefined);
    void downloadChatFile(file.id).then((outcome) => {
      if (outcome.kind === 'failed') {
        setFailure(outcome.sentence);
      } else if (outcome.kind === 'link') {
        setShownLink(outcome.url);
      }
    });
  };

  return (
    <RadixDialog.Root
      open
      onOpenChange={(open) => {
        if (!open) {
          onClose();
        }
      }}
    >
      <RadixDialog.Portal>
        <RadixDialog.Content
          className="korvi-file-preview"
          aria-describedby={undefined}
          onCloseAutoFocus={(event) => {
            if (returnFocus?.isConnected === true) {
              event.preventDefault();
              returnFocus.focus();
            }
          }}
        >
          <header className="korvi-file-preview-header">
            <RadixDialog.Title className="korvi-file-preview-name">{name}</RadixDialog.Title>
            <span className="korvi-file-preview-size">{sizeText(file.size)}</span>
            <button type="button" className="korvi-file-preview-button" onClick={download}>
              <Download size={16} aria-hidden="true" />
              Download
            </button>
            <Tooltip text="Close (Esc)" side="bottom">
              <RadixDialog.Close className="korvi-file-preview-close" aria-label="Close preview">
                <X size={18} aria-hidden="true" />
              </RadixDialog.Close>
            </Tooltip>
          </header>
          {failure !== undefined && (
            <p className="korvi-file-preview-failure" role="alert">
              {failure}
            </p>
          )}
          {shownLink !== undefined && (
            <p className="korvi-file-preview-failure">
              Couldn't open your browser. Copy this link: <code>{shownLink}</code>
            </p>
          )}
          <div className="korvi-file-preview-body">
            <PreviewBody file={file} kind={kind} onDownload={download} source={source} />
          </div>
        </RadixDialog.Content>
      </RadixDialog.Portal>
    </RadixDialog.Root>
  );
}
