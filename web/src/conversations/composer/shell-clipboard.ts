// The desktop shell's clipboard image, for pastes the page itself sees as empty.
import { isInsideShell } from '../../shell-bridge/inside-shell.ts';
import { invoke } from '../../shell-bridge/invoke.ts';
import { pastedImageName } from './pasted-files.ts';

function bytesOf(base64: string): Uint8Array<ArrayBuffer> {
  const binary = atob(base64);
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; i += 1) {
    bytes[i] = binary.charCodeAt(i);
  }
  return bytes;
}

/** The shell's clipboard image as a PNG file; undefined outside the shell or when there is none. */
export async function shellClipboardImage(at: Date): Promise<File | undefined> {
  if (!isInsideShell()) {
    return undefined;
  }
  try {
    const answer = (await invoke('clipboard.read_image')) as { png?: unknown } | null;
    const png = answer?.png;
    if (typeof png !== 'string' || png === '') {
      return undefined;
    }
    return new File([bytesOf(png)], pastedImageName(at, 'image/png'), { type: 'image/png' });
  } catch (error) {
    console.warn('[composer] the clipboard image could not be read:', error);
    return undefined;
  }
}
