import { afterEach, describe, expect, it, vi } from 'vitest';
import { sendBytes } from './byte-sender.ts';
import { UploadCancelled } from './upload-error.ts';

/** A stand-in for the browser's request object that the test drives by hand. */
class FakeRequest {
  static last: FakeRequest | undefined;
  static created = 0;
  method = '';
  url = '';
  headers: Record<string, string> = {};
  body: unknown;
  status = 0;
  aborted = false;
  upload: { onprogress: ((e: ProgressEvent) => void) | null } = { onprogress: null };
  onload: (() => void) | null = null;
  onerror: (() => void) | null = null;
  onabort: (() => void) | null = null;
  constructor() {
    FakeRequest.last = this;
    FakeRequest.created += 1;
  }
  open(method: string, url: string) {
    this.method = method;
    this.url = url;
  }
  setRequestHeader(name: string, value: string) {
    this.headers[name] = value;
  }
  send(body: unknown) {
    this.body = body;
  }
  abort() {
    this.aborted = true;
    this.onabort?.();
  }
  answer(status: number) {
    this.status = status;
    this.onload?.();
  }
}

function start(controller = new AbortController()) {
  vi.stubGlobal('XMLHttpRequest', FakeRequest);
  const progress: [number, number][] = [];
  const body = new Blob(['abcd']);
  const result = sendBytes({
    url: 'http://store/up/1?sig=s',
    headers: { 'Content-Type': 'text/plain' },
    body,
    signal: controller.signal,
    onProgress: (sent, total) => progress.push([sent, total]),
  });
  return { result, progress, body, request: FakeRequest.last, controller };
}

afterEach(() => {
  vi.unstubAllGlobals();
  FakeRequest.last = undefined;
  FakeRequest.created = 0;
});

describe('sendBytes', () => {
  it('PUTs the bytes with exactly the slot headers and reports progress', async () => {
    const { result, progress, body, request } = start();
    expect([request?.method, request?.url, request?.headers, request?.body]).toEqual([
      'PUT',
      'http://store/up/1?sig=s',
      { 'Content-Type': 'text/plain' },
      body,
    ]);
    request?.upload.onprogress?.({ loaded: 2, total: 4, lengthComputable: true } as ProgressEvent);
    request?.upload.onprogress?.({ loaded: 3, total: 0, lengthComputable: false } as ProgressEvent);
    request?.answer(204);
    await expect(result).resolves.toBeUndefined();
    expect(progress).toEqual([
      [2, 4],
      [3, 0],
    ]);
  });

  it.each([
    [
      'a 403',
      (r: FakeRequest) => {
        r.answer(403);
      },
      'Upload failed (403)',
    ],
    [
      'a 500',
      (r: FakeRequest) => {
        r.answer(500);
      },
      'Upload failed (500)',
    ],
    [
      'a broken connection',
      (r: FakeRequest) => {
        r.onerror?.();
      },
      'Upload failed: check your connection',
    ],
  ])('fails on %s with its sentence', async (_label, act, sentence) => {
    const { result, request } = start();
    if (request) {
      act(request);
    }
    await expect(result).rejects.toThrow(sentence);
  });

  it('an abort cancels the request; an already aborted signal sends nothing', async () => {
    const { result, request, controller } = start();
    controller.abort();
    expect(request?.aborted).toBe(true);
    await expect(result).rejects.toBeInstanceOf(UploadCancelled);

    const gone = new AbortController();
    gone.abort();
    FakeRequest.created = 0;
    const again = start(gone);
    await expect(again.result).rejects.toThrow('Upload cancelled');
    expect(FakeRequest.created).toBe(0);
  });
});
