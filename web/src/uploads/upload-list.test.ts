import { describe, expect, it } from 'vitest';
import { ApiError } from '../lib/api/errors.ts';
import { UploadCancelled } from './upload-error.ts';
import { uploadFile, type UploadApi, type UploadOptions } from './upload-file.ts';
import { createUploadList } from './upload-list.ts';
import type { AttachedFile } from './wire.ts';

function file(name: string, size = 4, type = 'text/plain'): File {
  const f = new File(['x'], name, { type });
  Object.defineProperty(f, 'size', { value: size });
  return f;
}

/** An uploader whose uploads the test finishes by hand. */
function manualUploader() {
  const calls: {
    options: UploadOptions;
    resolve: (f: AttachedFile) => void;
    reject: (e: unknown) => void;
  }[] = [];
  const upload = (options: UploadOptions) =>
    new Promise<AttachedFile>((resolve, reject) => {
      calls.push({ options, resolve, reject });
    });
  return { calls, upload };
}

const flush = () => new Promise((r) => setTimeout(r, 0));
const statuses = (list: ReturnType<typeof createUploadList>) =>
  list.files().map((e) => [e.name, e.status, e.error]);

describe('the upload list', () => {
  it('uploads ten of twelve chosen files and lists the other two as refused', () => {
    const { calls, upload } = manualUploader();
    const list = createUploadList('bot1', upload);
    list.add(Array.from({ length: 12 }, (_, i) => file(`f${String(i)}.txt`)));
    const entries = list.files();
    expect(entries.filter((e) => e.status === 'uploading')).toHaveLength(10);
    expect(entries.slice(10).map((e) => [e.status, e.error])).toEqual([
      ['failed', 'A message can carry up to 10 files.'],
      ['failed', 'A message can carry up to 10 files.'],
    ]);
    expect(calls).toHaveLength(10);
    expect(new Set(entries.map((e) => e.key)).size).toBe(12);
    expect(entries.every((e) => /^upload-\d+$/.test(e.key))).toBe(true);
    expect(list.busy()).toBe(true);
  });

  it('does not count failed entries against the limit, and sends nothing for refused files', () => {
    const { calls, upload } = manualUploader();
    const list = createUploadList('bot1', upload);
    list.add([file('empty.txt', 0), file('big.bin', 26_214_401), file('none.txt', 0)]);
    expect(statuses(list)).toEqual([
      ['empty.txt', 'failed', 'empty.txt is empty.'],
      ['big.bin', 'failed', 'big.bin is 25 MB; files can be up to 25 MB.'],
      ['none.txt', 'failed', 'none.txt is empty.'],
    ]);
    expect(calls).toHaveLength(0);
    list.add(Array.from({ length: 10 }, (_, i) => file(`ok${String(i)}.txt`)));
    expect(calls).toHaveLength(10);
  });

  it('finishes entries by key in any order, and a failed one keeps its sentence until removed', async () => {
    const { calls, upload } = manualUploader();
    const list = createUploadList('bot1', upload);
    list.add([file('a.txt'), file('b.txt')]);
    calls[0]?.options.onProgress(0.5);
    expect(list.files()[0]?.progress).toBe(0.5);
    calls[1]?.reject(new Error('Upload failed (403)'));
    calls[0]?.resolve({ id: 'f1', name: 'a.txt', mime: 'text/plain', size: 4 });
    await flush();
    expect(statuses(list)).toEqual([
      ['a.txt', 'ready', undefined],
      ['b.txt', 'failed', 'Upload failed (403)'],
    ]);
    expect(list.files()[0]?.progress).toBe(1);
    expect(list.ready()).toEqual([{ id: 'f1', name: 'a.txt', mime: 'text/plain', size: 4 }]);
    expect(list.busy()).toBe(false);
    list.remove(list.files()[1]?.key ?? '');
    expect(statuses(list)).toEqual([['a.txt', 'ready', undefined]]);
  });

  it('removing an uploading entry aborts it and shows no error', async () => {
    const { calls, upload } = manualUploader();
    const list = createUploadList('bot1', upload);
    list.add([file('a.txt'), file('b.txt')]);
    list.remove(list.files()[0]?.key ?? '');
    expect(calls[0]?.options.signal.aborted).toBe(true);
    expect(calls[1]?.options.signal.aborted).toBe(false);
    calls[0]?.reject(new UploadCancelled());
    await flush();
    expect(statuses(list)).toEqual([['b.txt', 'uploading', undefined]]);
  });

  it('another conversation aborts running uploads and empties the list; clear aborts nothing', async () => {
    const { calls, upload } = manualUploader();
    const list = createUploadList('bot1', upload);
    list.add([file('a.txt')]);
    list.setConversation('bot2');
    expect(calls[0]?.options.signal.aborted).toBe(true);
    expect(list.files()).toEqual([]);
    calls[0]?.resolve({ id: 'late', name: 'a.txt', mime: '', size: 4 });
    await flush();
    expect(list.files()).toEqual([]);

    list.add([file('b.txt')]);
    expect(calls[1]?.options.agentId).toBe('bot2');
    list.clear();
    expect(calls[1]?.options.signal.aborted).toBe(false);
    expect(list.files()).toEqual([]);
  });

  it('adds nothing without a conversation', () => {
    const { calls, upload } = manualUploader();
    const list = createUploadList(undefined, upload);
    list.add([file('a.txt')]);
    expect(list.files()).toEqual([]);
    expect(calls).toHaveLength(0);
  });
});

describe('uploading one file', () => {
  const slot = {
    upload_url: 'http://store/up/f1?sig=1',
    headers: { 'Content-Type': 'text/plain' },
    file: { id: 'f1' },
  };
  const done = { id: 'f1', name: 'a.txt', mime: 'text/plain', size: 4, source: 'user' };

  it('asks for a slot, sends the bytes with its headers, completes, and reports progress', async () => {
    const api: UploadApi & { bodies: unknown[] } = {
      bodies: [],
      startUpload: (body) => {
        api.bodies.push(body);
        return Promise.resolve(slot);
      },
      complete: (id) => Promise.resolve(id === 'f1' ? done : {}),
    };
    const progress: number[] = [];
    const sent: unknown[] = [];
    const attached = await uploadFile(
      {
        agentId: 'bot1',
        file: file('a.txt'),
        signal: new AbortController().signal,
        onProgress: (p) => progress.push(p),
        sender: ({ url, headers, onProgress }) => {
          sent.push([url, headers]);
          onProgress(0, 0);
          onProgress(2, 4);
          onProgress(9, 4);
          return Promise.resolve();
        },
      },
      api,
    );
    expect(api.bodies).toEqual([{ agent_id: 'bot1', name: 'a.txt', mime: 'text/plain', size: 4 }]);
    expect(sent).toEqual([['http://store/up/f1?sig=1', { 'Content-Type': 'text/plain' }]]);
    expect(progress).toEqual([0, 0, 0.5, 1, 1]);
    expect(attached).toEqual({ id: 'f1', name: 'a.txt', mime: 'text/plain', size: 4 });
  });

  it.each([
    ['a storage refusal', new Error('Upload failed (403)'), 'Upload failed (403)'],
    [
      "the service's refusal of the file",
      new ApiError('FILE_NAME_INVALID', "that name can't be used", 400),
      "That name can't be used.",
    ],
    ['a cancellation', new UploadCancelled(), 'Cancelled.'],
  ])('a list entry shows %s as its sentence', async (_label, failure, sentence) => {
    const list = createUploadList('bot1', (options) =>
      uploadFile(
        { ...options, sender: () => Promise.reject(failure) },
        { startUpload: () => Promise.resolve(slot), complete: () => Promise.resolve(done) },
      ),
    );
    list.add([file('a.txt')]);
    await flush();
    expect(statuses(list)).toEqual([['a.txt', 'failed', sentence]]);
  });
});
