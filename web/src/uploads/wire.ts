// Chat-file records as the service sends them, read defensively.

/** A file a message carries. */
export interface AttachedFile {
  readonly id: string;
  readonly name: string;
  readonly mime: string;
  readonly size: number;
}

/** A file of a chat's file list. */
export interface ChatFileRecord extends AttachedFile {
  readonly source: 'user' | 'bot';
  /** The service deleted the content after its retention time. */
  readonly expired: boolean;
  readonly createdAt: string;
}

/** Where the bytes of one upload go. */
export interface UploadSlot {
  readonly uploadUrl: string;
  readonly headers: Readonly<Record<string, string>>;
  readonly fileId: string;
}

function record(value: unknown): Record<string, unknown> {
  return typeof value === 'object' && value !== null ? (value as Record<string, unknown>) : {};
}

function text(value: unknown): string {
  return typeof value === 'string' ? value : '';
}

function count(value: unknown): number {
  return typeof value === 'number' && Number.isFinite(value) ? value : 0;
}

/** The attached-file part of a file record. */
export function readAttachedFile(value: unknown): AttachedFile {
  const r = record(value);
  return { id: text(r.id), name: text(r.name), mime: text(r.mime), size: count(r.size) };
}

/** An upload slot from the answer that opens it. */
export function readUploadSlot(value: unknown): UploadSlot {
  const r = record(value);
  const headers: Record<string, string> = {};
  for (const [name, header] of Object.entries(record(r.headers))) {
    if (typeof header === 'string') {
      headers[name] = header;
    }
  }
  return { uploadUrl: text(r.upload_url), headers, fileId: text(record(r.file).id) };
}

/** The files of a chat's list answer, in the service's order. */
export function readChatFiles(value: unknown): ChatFileRecord[] {
  const files = record(value).files;
  if (!Array.isArray(files)) {
    return [];
  }
  return files.map((entry) => {
    const r = record(entry);
    return {
      ...readAttachedFile(r),
      source: r.source === 'bot' ? 'bot' : 'user',
      expired: r.expired === true,
      createdAt: text(r.created_at),
    };
  });
}
