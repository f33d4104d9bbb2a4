// The way a file chip or a files list opens a chat file in the full-window preview. The screen
// that shows the preview provides it; where nothing does, files can only be downloaded.
import { createContext, useContext } from 'react';

/** A chat file as the preview needs it. */
export interface OpenableFile {
  readonly id: string;
  readonly name: string;
  readonly mime: string;
  readonly size: number;
}

/** Opens `file` in the preview; focus goes back to `from` when the preview closes. */
export type FileOpener = (file: OpenableFile, from: HTMLElement | null) => void;

/** The opener of the screen around, if there is one. */
export const FileOpenerContext = createContext<FileOpener | undefined>(undefined);

/** The opener of the screen around, or undefined where files can only be downloaded. */
export function useFileOpener(): FileOpener | undefined {
  return useContext(FileOpenerContext);
}
