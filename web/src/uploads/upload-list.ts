// The files a person attached to the message being written in one conversation: each one is
// checked, uploaded in parallel with its own abort signal, and tracked by its own key.
import { refusalOf } from './limits.ts';
import { uploadErrorSentence } from './upload-error.ts';
import { uploadFile, type UploadOptions } from './upload-file.ts';
import type { AttachedFile } from './wire.ts';

/** Where one entry stands. */
export type UploadStatus = 'uploading' | 'ready' | 'failed';

/** One file the person added. */
export interface UploadEntry {
  /** `upload-` and a counter unique within the page. */
  readonly key: string;
  readonly name: string;
  readonly size: number;
  readonly mime: string;
  /** From 0 to 1. */
  readonly progress: number;
  readonly status: UploadStatus;
  /** The sentence of a failed entry. */
  readonly error?: string | undefined;
  /** The attached file, once ready. */
  readonly file?: AttachedFile | undefined;
}

/** Uploads one file; the list passes the bot, the file, progress and the abort signal. */
export type Uploader = (options: UploadOptions) => Promise<AttachedFile>;

/** The upload list of one conversation. */
export interface UploadList {
  /** The entries in the order added; a new array after every change. */
  readonly files: () => readonly UploadEntry[];
  readonly subscribe: (listener: () => void) => () => void;
  /** Points the list at another bot's chat (or none): running uploads stop and the list empties. */
  readonly setConversation: (agentId: string | undefined) => void;
  readonly add: (chosen: readonly File[]) => void;
  /** Drops an entry, stopping its upload when one runs. */
  readonly remove: (key: string) => void;
  /** Empties the list without stopping anything (the message with the ready files went out). */
  readonly clear: () => void;
  /** The attached files of the ready entries, in order. */
  readonly ready: () => AttachedFile[];
  /** True while any entry uploads. */
  readonly busy: () => boolean;
}

let lastKey = 0;

function nextKey(): string {
  lastKey += 1;
  return `upload-${String(lastKey)}`;
}

/** A new, empty upload list for the bot `agentId` (or for no conversation yet). */
export function createUploadList(
  agentId: string | undefined,
  upload: Uploader = uploadFile,
): UploadList {
  let conversation = agentId;
  let entries: readonly UploadEntry[] = [];
  const running = new Map<string, AbortController>();
  const listeners = new Set<() => void>();

  const publish = (next: readonly UploadEntry[]): void => {
    entries = next;
    for (const listener of [...listeners]) {
      listener();
    }
  };
  const update = (key: string, change: Partial<UploadEntry>): void => {
    if (entries.some((e) => e.key === key)) {
      publish(entries.map((e) => (e.key === key ? { ...e, ...change } : e)));
    }
  };
  const abortAll = (): void => {
    for (const controller of running.values()) {
      controller.abort();
    }
    running.clear();
  };

  const start = (key: string, bot: string, file: File): void => {
    const controller = new AbortController();
    running.set(key, controller);
    upload({
      agentId: bot,
      file,
      signal: controller.signal,
      onProgress: (progress) => {
        if (!controller.signal.aborted) {
          update(key, { progress });
        }
      },
    }).then(
      (attached) => {
        running.delete(key);
        if (!controller.signal.aborted) {
          update(key, { status: 'ready', progress: 1, file: attached });
        }
      },
      (error: unknown) => {
        running.delete(key);
        if (!controller.signal.aborted) {
          update(key, { status: 'failed', error: uploadErrorSentence(error) });
        }
      },
    );
  };

  return {
    files: () => entries,
    subscribe: (listener) => {
      listeners.add(listener);
      return () => {
        listeners.delete(listener);
      };
    },
    setConversation: (next) => {
      if (next === conversation) {
        return;
      }
      conversation = next;
      abortAll();
      publish([]);
    },
    add: (chosen) => {
      const bot = conversation;
      if (bot === undefined || chosen.length === 0) {
        return;
      }
      let counted = entries.filter((e) => e.status !== 'failed').length;
      const added: UploadEntry[] = [];
      const toSend: [string, File][] = [];
      for (const file of chosen) {
        const key = nextKey();
        const refusal = refusalOf(file, counted);
        const base = { key, name: file.name, size: file.size, mime: file.type, progress: 0 };
        if (refusal === null) {
          counted += 1;
          added.push({ ...base, status: 'uploading' });
          toSend.push([key, file]);
        } else {
          added.push({ ...base, status: 'failed', error: refusal });
        }
      }
      publish([...entries, ...added]);
      for (const [key, file] of toSend) {
        start(key, bot, file);
      }
    },
    remove: (key) => {
      running.get(key)?.abort();
      running.delete(key);
      publish(entries.filter((e) => e.key !== key));
    },
    clear: () => {
      running.clear();
      publish([]);
    },
    ready: () => entries.flatMap((e) => (e.status === 'ready' && e.file ? [e.file] : [])),
    busy: () => entries.some((e) => e.status === 'uploading'),
  };
}
