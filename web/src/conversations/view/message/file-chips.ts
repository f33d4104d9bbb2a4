// How a message's files read as chips: name, size and a kind that picks the icon.
import type { WireChatFile } from '../../../live/frames.ts';
import { sizeText } from '../../../uploads/limits.ts';

/** The kinds of file a chip tells apart by its icon. */
export type FileKind = 'image' | 'audio' | 'video' | 'sheet' | 'code' | 'archive' | 'text' | 'file';

/** A file as a chip draws it. */
export interface FileChip {
  readonly id: string;
  readonly name: string;
  readonly size?: string | undefined;
  readonly kind: FileKind;
}

const BY_EXTENSION: Readonly<Record<string, FileKind>> = {
  csv: 'sheet',
  tsv: 'sheet',
  xls: 'sheet',
  xlsx: 'sheet',
  zip: 'archive',
  gz: 'archive',
  tar: 'archive',
  '7z': 'archive',
  json: 'code',
  js: 'code',
  ts: 'code',
  py: 'code',
  html: 'code',
  css: 'code',
  txt: 'text',
  md: 'text',
  pdf: 'text',
  doc: 'text',
  docx: 'text',
};

/** The kind of a file from its type, else its name's extension. */
export function fileKind(name: string, mime: string): FileKind {
  for (const kind of ['image', 'audio', 'video'] as const) {
    if (mime.startsWith(`${kind}/`)) {
      return kind;
    }
  }
  if (mime === 'text/csv' || mime.includes('spreadsheet') || mime.includes('excel')) {
    return 'sheet';
  }
  const dot = name.lastIndexOf('.');
  return (dot < 0 ? undefined : BY_EXTENSION[name.slice(dot + 1).toLowerCase()]) ?? 'file';
}

/** A chat file record read for its chip. */
export function fileChip(file: WireChatFile): FileChip {
  const name = typeof file.name === 'string' && file.name !== '' ? file.name : 'File';
  const mime = typeof file.mime === 'string' ? file.mime : '';
  const size = typeof file.size === 'number' && file.size >= 0 ? sizeText(file.size) : undefined;
  return { id: file.id, name, size, kind: fileKind(name, mime) };
}
