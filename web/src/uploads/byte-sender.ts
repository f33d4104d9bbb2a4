// Sends an upload's bytes straight to its storage address. XMLHttpRequest is used because it
// reports upload progress, which fetch does not; the bearer token never goes to storage.
import { UploadCancelled } from './upload-error.ts';

/** Reports bytes sent so far and the total, when the browser knows it. */
export type ByteProgress = (sent: number, total: number) => void;

/** One PUT of an upload's bytes. */
export interface ByteSend {
  readonly url: string;
  readonly headers: Readonly<Record<string, string>>;
  readonly body: Blob;
  readonly onProgress: ByteProgress;
  readonly signal: AbortSignal;
}

/** Sends bytes with PUT; resolves on a 2xx status and rejects with the sentence otherwise. */
export type ByteSender = (send: ByteSend) => Promise<void>;

/** The page's own byte sender. */
export const sendBytes: ByteSender = ({ url, headers, body, onProgress, signal }) =>
  new Promise<void>((resolve, reject) => {
    if (signal.aborted) {
      reject(new UploadCancelled());
      return;
    }
    const request = new XMLHttpRequest();
    const abort = (): void => {
      request.abort();
    };
    const finish = (): void => {
      signal.removeEventListener('abort', abort);
    };
    request.open('PUT', url);
    for (const [name, value] of Object.entries(headers)) {
      request.setRequestHeader(name, value);
    }
    request.upload.onprogress = (event) => {
      onProgress(event.loaded, event.lengthComputable ? event.total : 0);
    };
    request.onload = () => {
      finish();
      if (request.status >= 200 && request.status < 300) {
        resolve();
      } else {
        reject(new Error(`Upload failed (${String(request.status)})`));
      }
    };
    request.onerror = () => {
      finish();
      reject(new Error('Upload failed: check your connection'));
    };
    request.onabort = () => {
      finish();
      reject(new UploadCancelled());
    };
    signal.addEventListener('abort', abort, { once: true });
    request.send(body);
  });
