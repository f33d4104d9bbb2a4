// Limits on the files a message carries, and the sentences that explain a refusal.

/** Most files one message carries. */
export const MAX_FILES_PER_MESSAGE = 10;
/** Largest file, in bytes (25 MiB). */
export const MAX_FILE_BYTES = 26_214_400;

const KIB = 1024;
const MIB = KIB * 1024;
const GIB = MIB * 1024;

function oneDecimal(value: number): string {
  const text = value.toFixed(1);
  return text.endsWith('.0') ? text.slice(0, -2) : text;
}

/** A size for people: "25 MB", "1.5 GB", "12 KB", "900 bytes". */
export function sizeText(bytes: number): string {
  if (bytes >= GIB) {
    return `${oneDecimal(bytes / GIB)} GB`;
  }
  if (bytes >= MIB) {
    return `${oneDecimal(bytes / MIB)} MB`;
  }
  if (bytes >= KIB) {
    return `${String(Math.round(bytes / KIB))} KB`;
  }
  return `${String(bytes)} bytes`;
}

/** A chosen file as the checks see it. */
export interface ChosenFile {
  readonly name: string;
  readonly size: number;
}

/** Why a file may not be sent, given the entries already counted; null when it may. */
export function refusalOf(file: ChosenFile, counted: number): string | null {
  if (counted >= MAX_FILES_PER_MESSAGE) {
    return 'A message can carry up to 10 files.';
  }
  if (file.size <= 0) {
    return `${file.name} is empty.`;
  }
  if (file.size > MAX_FILE_BYTES) {
    return `${file.name} is ${sizeText(file.size)}; files can be up to ${sizeText(MAX_FILE_BYTES)}.`;
  }
  return null;
}
