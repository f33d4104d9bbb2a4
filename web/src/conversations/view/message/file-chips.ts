// How a message's files read as chips: name, size, kind, and whether a preview opens them.
import type { WireChatFile } from '../../../live/frames.ts';
import { fileKind, previewKind, type FileKind } from '../../../uploads/file-kind.ts';
import { sizeText } from '../../../uploads/limits.ts';

/** A file as a chip draws it. */
export interface FileChip {
  readonly id: string;
  readonly name: string;
  readonly mime: string;
  readonly bytes: number;
  readonly size?: string | undefined;
  readonly kind: FileKind;
  /** Whether the full-window preview can show it. */
  readonly previewable: boolean;
}

/** A chat file record read for its chip. */
export function fileChip(file: WireChatFile): FileChip {
  const name = typeof file.name === 'string' && file.name !== '' ? file.name : 'File';
  const mime = typeof file.mime === 'string' ? file.mime : '';
  const bytes = typeof file.size === 'number' && file.size >= 0 ? file.size : undefined;
  return {
    id: file.id,
    name,
    mime,
    bytes: bytes ?? 0,
    size: bytes === undefined ? undefined : sizeText(bytes),
    kind: fileKind(name, mime),
    // Without a size the limits cannot be checked, so such a file is only downloaded.
    previewable: bytes !== undefined && previewKind(name, mime, bytes) !== 'none',
  };
}
