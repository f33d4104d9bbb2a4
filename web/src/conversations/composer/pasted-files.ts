// Files out of a paste: the clipboard's own files, an image pasted as a page fragment, and
// names for pasted images that came without a real one.

const GENERIC_NAME = /^image\.(png|jpe?g|gif|webp|bmp)$/i;

const EXTENSIONS: Readonly<Record<string, string>> = {
  'image/png': 'png',
  'image/jpeg': 'jpg',
  'image/gif': 'gif',
  'image/webp': 'webp',
  'image/svg+xml': 'svg',
  'image/bmp': 'bmp',
};

const two = (n: number): string => String(n).padStart(2, '0');

/** "Pasted image 2026-03-04 09.05.07.png": local time, extension from the media type. */
export function pastedImageName(at: Date, mime: string): string {
  const date = `${String(at.getFullYear())}-${two(at.getMonth() + 1)}-${two(at.getDate())}`;
  const time = `${two(at.getHours())}.${two(at.getMinutes())}.${two(at.getSeconds())}`;
  return `Pasted image ${date} ${time}.${EXTENSIONS[mime] ?? 'png'}`;
}

/** A pasted file, renamed when it is an image whose name is missing or the generic one. */
export function namedPaste(file: File, at: Date): File {
  const isImage = file.type.startsWith('image/');
  if (!isImage || (file.name !== '' && !GENERIC_NAME.test(file.name))) {
    return file;
  }
  return new File([file], pastedImageName(at, file.type), {
    type: file.type,
    lastModified: file.lastModified,
  });
}

/** The clipboard's files: its file list, else its file items. */
export function clipboardFiles(data: DataTransfer): File[] {
  if (data.files.length > 0) {
    return [...data.files];
  }
  return [...data.items].flatMap((item) => {
    const file = item.kind === 'file' ? item.getAsFile() : null;
    return file === null ? [] : [file];
  });
}

const ADDRESS = /^https?:\/\/\S+$/i;

/**
 * The source of an image pasted as a page fragment, when the fragment's plain text is empty or
 * is only an address; undefined otherwise.
 */
export function pastedImageSource(html: string, plain: string): string | undefined {
  const text = plain.trim();
  if (html === '' || (text !== '' && !ADDRESS.test(text))) {
    return undefined;
  }
  // Parsing into an inert document: nothing in it loads or runs.
  const doc = new DOMParser().parseFromString(html, 'text/html');
  const src = doc.querySelector('img')?.getAttribute('src')?.trim() ?? '';
  return /^data:image\//i.test(src) || /^https?:\/\//i.test(src) ? src : undefined;
}

/** Fetches an image pasted by address; undefined when the fetch fails or is not an image. */
export async function fetchPastedImage(
  src: string,
  at: Date,
  load: typeof fetch = fetch,
): Promise<File | undefined> {
  try {
    const answer = await load(src);
    if (!answer.ok) {
      return undefined;
    }
    const blob = await answer.blob();
    if (!blob.type.startsWith('image/')) {
      return undefined;
    }
    return new File([blob], pastedImageName(at, blob.type), { type: blob.type });
  } catch {
    return undefined;
  }
}

/** True when a paste carried nothing at all: no files, no text and no page fragment. */
export function clipboardEmpty(data: DataTransfer): boolean {
  return (
    clipboardFiles(data).length === 0 &&
    data.getData('text/plain') === '' &&
    data.getData('text/html') === ''
  );
}
