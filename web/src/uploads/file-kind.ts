// What kind a chat file is, the label its chip shows, and which preview, if any, opens it. The
// chips and the files panel ask this; the preview window reads the file by the same answer.

/** The kinds a chat file can be, from its type and name. */
export type FileKind =
  | 'image'
  | 'pdf'
  | 'sheet'
  | 'csv'
  | 'slides'
  | 'doc'
  | 'audio'
  | 'video'
  | 'archive'
  | 'code'
  | 'text'
  | 'other';

/** How a file is shown in the full-window preview; `none` offers only the download. */
export type PreviewKind =
  | 'image'
  | 'pdf'
  | 'audio'
  | 'video'
  | 'sheet'
  | 'doc'
  | 'slides'
  | 'table'
  | 'markdown'
  | 'code'
  | 'text'
  | 'none';

/** The short label each kind's chip carries beside its icon. */
export const CHIP_LABELS: Readonly<Record<FileKind, string>> = {
  image: 'IMG',
  pdf: 'PDF',
  sheet: 'XLS',
  csv: 'CSV',
  slides: 'PPT',
  doc: 'DOC',
  audio: 'AUD',
  video: 'VID',
  archive: 'ZIP',
  code: 'CODE',
  text: 'TXT',
  other: 'FILE',
};

const MIB = 1024 * 1024;
/** Above this, files the readers would hold whole in memory get no preview. */
export const PREVIEW_LIMIT_BYTES = 2 * MIB;
const SVG_LIMIT_BYTES = 2 * MIB;
const XLSX_LIMIT_BYTES = 10 * MIB;
const DOCX_LIMIT_BYTES = 20 * MIB;
const PPTX_LIMIT_BYTES = 50 * MIB;

const CODE_EXTENSIONS = new Set(
  'js mjs ts tsx jsx py go rs java kt swift rb php c h cpp cs sh json yaml yml toml xml html htm css scss sql'.split(
    ' ',
  ),
);

/** A file's extension, lower-cased: the text after the last dot, none when a dot starts the name. */
export function extensionOf(name: string): string {
  const dot = name.lastIndexOf('.');
  return dot <= 0 ? '' : name.slice(dot + 1).toLowerCase();
}

/** The kind of a file, tried in a fixed order from its media type and its extension. */
export function fileKind(name: string, mimeType: string): FileKind {
  const mime = mimeType.toLowerCase();
  const ext = extensionOf(name);
  const oneOf = (...names: string[]): boolean => names.includes(ext);
  if (mime.startsWith('image/')) {
    return 'image';
  }
  if (mime === 'application/pdf' || ext === 'pdf') {
    return 'pdf';
  }
  if (
    mime.includes('spreadsheet') ||
    mime === 'application/vnd.ms-excel' ||
    oneOf('xlsx', 'xls', 'ods')
  ) {
    return 'sheet';
  }
  if (mime === 'text/csv' || mime === 'text/tab-separated-values' || oneOf('csv', 'tsv')) {
    return 'csv';
  }
  if (
    mime.includes('presentation') ||
    mime === 'application/vnd.ms-powerpoint' ||
    oneOf('pptx', 'ppt', 'odp')
  ) {
    return 'slides';
  }
  if (
    mime.includes('wordprocessing') ||
    mime === 'application/msword' ||
    oneOf('docx', 'doc', 'odt', 'rtf')
  ) {
    return 'doc';
  }
  if (mime.startsWith('audio/')) {
    return 'audio';
  }
  if (mime.startsWith('video/')) {
    return 'video';
  }
  if (
    oneOf('zip', 'gz', 'tar', '7z', 'rar') ||
    mime.includes('zip') ||
    mime.includes('compressed')
  ) {
    return 'archive';
  }
  if (
    CODE_EXTENSIONS.has(ext) ||
    mime === 'application/json' ||
    mime === 'text/javascript' ||
    mime.startsWith('text/x-')
  ) {
    return 'code';
  }
  if (mime.startsWith('text/') || oneOf('txt', 'md', 'markdown', 'log')) {
    return 'text';
  }
  return 'other';
}

/** The preview that opens a file of this name, type and size. */
export function previewKind(name: string, mimeType: string, size: number): PreviewKind {
  const mime = mimeType.toLowerCase();
  const ext = extensionOf(name);
  const kind = fileKind(name, mime);
  if (mime === 'image/svg+xml') {
    // An SVG is shown as its source: drawn as an image it could reach out or run script.
    return size <= SVG_LIMIT_BYTES ? 'code' : 'none';
  }
  if (mime === 'image/heic') {
    return 'none';
  }
  switch (kind) {
    case 'image':
    case 'pdf':
    case 'audio':
    case 'video':
      return kind;
    case 'sheet':
      return ext === 'xlsx' && size <= XLSX_LIMIT_BYTES ? 'sheet' : 'none';
    case 'doc':
      return ext === 'docx' && size <= DOCX_LIMIT_BYTES ? 'doc' : 'none';
    case 'slides':
      return ext === 'pptx' && size <= PPTX_LIMIT_BYTES ? 'slides' : 'none';
    default:
      break;
  }
  if (size > PREVIEW_LIMIT_BYTES) {
    return 'none';
  }
  if (kind === 'csv') {
    return 'table';
  }
  if (ext === 'md' || ext === 'markdown' || mime === 'text/markdown') {
    return 'markdown';
  }
  return kind === 'code' || kind === 'text' ? kind : 'none';
}
