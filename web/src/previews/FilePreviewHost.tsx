// Gives the screens below it a way to open chat files, and shows the preview of the one opened.
import { useCallback, useState, type ReactNode } from 'react';
import { FileOpenerContext, type FileOpener, type OpenableFile } from '../ui/file-opener.ts';
import { PreviewWindow } from './PreviewWindow.tsx';

interface Shown {
  readonly file: OpenableFile;
  readonly from: HTMLElement | null;
}

/** Provides the file opener to `children` and draws the preview it opens. */
export function FilePreviewHost({ children }: { readonly children: ReactNode }) {
  const [shown, setShown] = useState<Shown | undefined>(undefined);
  const open = useCallback<FileOpener>((file, from) => {
    setShown({ file, from });
  }, []);
  return (
    <FileOpenerContext value={open}>
      {children}
      {shown !== undefined && (
        <PreviewWindow
          key={shown.file.id}
          file={shown.file}
          returnFocus={shown.from}
          onClose={() => {
            setShown(undefined);
          }}
        />
      )}
    </FileOpenerContext>
  );
}
