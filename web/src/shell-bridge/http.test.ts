import { describe, expect, it } from 'vitest';
import { encodeBase64 } from '../lib/base64.ts';
import { shellFetch } from './http.ts';
import { installFakeShell, type CommandHandler, type FakeShell } from './testing.ts';

const RID = 7;
const text = (value: string): string => encodeBase64(new TextEncoder().encode(value));

interface Script {
  status?: number;
  headers?: [string, string][];
  pieces?: { chunk: string; done: boolean }[];
  fetch?: CommandHandler;
  send?: CommandHandler;
  read?: CommandHandler;
}

function scriptedShell(script: Script = {}): FakeShell {
  const pieces = [...(script.pieces ?? [{ chunk: text('{"ok":true}'), done: true }])];
  return installFakeShell('windows', {
    'http.fetch': script.fetch ?? (() => ({ rid: RID })),
    'http.fetch_send':
      script.send ??
      (() => ({
        status: script.status ?? 200,
        status_text: 'OK',
        url: 'https://api.korvi.app/api/v1/me',
        headers: script.headers ?? [['content-type', 'application/json']],
      })),
    'http.fetch_read_body': script.read ?? (() => pieces.shift() ?? { chunk: '', done: true }),
    'http.fetch_cancel': () => null,
  });
}

const never = (): Promise<never> => new Promise<never>(() => undefined);
const tick = (): Promise<void> => new Promise((resolve) => setTimeout(resolve, 0));

describe('shellFetch', () => {
  it('hands the request over with its method, headers and base64 body', async () => {
    const shell = scriptedShell();
    await shellFetch('https://api.korvi.app/api/v1/bots', {
      method: 'post',
      headers: { Authorization: 'Bearer t', 'Content-Type': 'application/json' },
      body: '{"name":"Ada"}',
    });
    expect(shell.calls[0]).toEqual({
      cmd: 'http.fetch',
      args: {
        method: 'POST',
        url: 'https://api.korvi.app/api/v1/bots',
        headers: [
          ['authorization', 'Bearer t'],
          ['content-type', 'application/json'],
        ],
        body: text('{"name":"Ada"}'),
      },
    });
    expect(shell.calls[1]).toEqual({ cmd: 'http.fetch_send', args: { rid: RID } });
  });

  it('sends no body when there is none or it is empty', async () => {
    const shell = scriptedShell();
    await shellFetch('https://api.korvi.app/api/v1/me');
    await shellFetch('https://api.korvi.app/api/v1/me', { method: 'PUT', body: '' });
    const bodies = shell.calls
      .filter((call) => call.cmd === 'http.fetch')
      .map((call) => call.args.body);
    expect(bodies).toEqual([null, null]);
  });

  it('answers with status, headers, final url and a body streamed piece by piece', async () => {
    const shell = scriptedShell({
      status: 201,
      headers: [
        ['content-type', 'application/json'],
        ['x-request-id', 'r1'],
      ],
      pieces: [
        { chunk: text('{"name":'), done: false },
        { chunk: '', done: false },
        { chunk: text('"Ada"}'), done: false },
        { chunk: '', done: true },
      ],
    });
    const response = await shellFetch('https://api.korvi.app/api/v1/me');
    expect(response.status).toBe(201);
    expect(response.ok).toBe(true);
    expect(response.statusText).toBe('OK');
    expect(response.url).toBe('https://api.korvi.app/api/v1/me');
    expect(response.headers.get('x-request-id')).toBe('r1');
    // Nothing is read before the caller asks for the body.
    expect(shell.commands()).toEqual(['http.fetch', 'http.fetch_send']);
    await expect(response.json()).resolves.toEqual({ name: 'Ada' });
    expect(shell.commands().filter((cmd) => cmd === 'http.fetch_read_body')).toHaveLength(4);
  });

  it.each([101, 103, 204, 205, 304])(
    'gives status %i no body and releases the request',
    async (status) => {
      const shell = scriptedShell({ status });
      const response = await shellFetch('https://api.korvi.app/api/v1/me');
      expect(response.status).toBe(status);
      expect(response.body).toBeNull();
      expect(response.ok).toBe(status === 204 || status === 205);
      expect(shell.commands()).toEqual(['http.fetch', 'http.fetch_send', 'http.fetch_cancel']);
    },
  );

  it('passes error statuses through with their body', async () => {
    scriptedShell({ status: 500, pieces: [{ chunk: text('{"success":false}'), done: true }] });
    const response = await shellFetch('https://api.korvi.app/api/v1/me');
    expect(response.status).toBe(500);
    expect(response.ok).toBe(false);
    await expect(response.text()).resolves.toBe('{"success":false}');
  });

  it.each<[string, Script]>([
    [
      'the request cannot be created',
      { fetch: () => Promise.reject(new Error('url not allowed')) },
    ],
    ['the exchange fails', { send: () => Promise.reject(new Error('connection refused')) }],
  ])('fails like a network error when %s', async (_when, script) => {
    scriptedShell(script);
    const failure = shellFetch('https://api.korvi.app/api/v1/me');
    await expect(failure).rejects.toBeInstanceOf(TypeError);
    await expect(failure).rejects.toHaveProperty(
      'message',
      expect.stringMatching(/not allowed|refused/),
    );
  });

  it('errors the body when reading it fails', async () => {
    scriptedShell({ read: () => Promise.reject(new Error('connection reset')) });
    const response = await shellFetch('https://api.korvi.app/api/v1/me');
    await expect(response.text()).rejects.toThrow('connection reset');
  });

  it('cancels the native request when the reader cancels the body', async () => {
    const shell = scriptedShell({ pieces: [{ chunk: text('part'), done: false }] });
    const response = await shellFetch('https://api.korvi.app/api/v1/me');
    const reader = (response.body as ReadableStream<Uint8Array>).getReader();
    await reader.read();
    await reader.cancel();
    expect(shell.calls.at(-1)).toEqual({ cmd: 'http.fetch_cancel', args: { rid: RID } });
  });
});

describe('shellFetch cancellation', () => {
  interface Moment {
    moment: string;
    script: (abort: () => void) => Script;
    // Runs the request; aborting after the call starts happens inside the script or here.
    run: (controller: AbortController, start: () => Promise<Response>) => Promise<unknown>;
    commands: string[];
  }

  const moments: Moment[] = [
    {
      moment: 'before the request is handed over',
      script: () => ({}),
      run: (controller, start) => {
        controller.abort();
        return start();
      },
      commands: [],
    },
    {
      moment: 'after the request is created, before it is sent',
      script: (abort) => ({
        fetch: () => {
          abort();
          return { rid: RID };
        },
      }),
      run: (_controller, start) => start(),
      commands: ['http.fetch', 'http.fetch_cancel'],
    },
    {
      moment: 'while it is sent',
      script: () => ({ send: never }),
      run: async (controller, start) => {
        const pending = start();
        await tick();
        controller.abort();
        return pending;
      },
      commands: ['http.fetch', 'http.fetch_send', 'http.fetch_cancel'],
    },
    {
      moment: 'after the answer, before the body is read',
      script: () => ({}),
      run: async (controller, start) => {
        const response = await start();
        controller.abort();
        return response.text();
      },
      commands: ['http.fetch', 'http.fetch_send', 'http.fetch_cancel'],
    },
    {
      moment: 'while the body is read',
      script: () => ({ read: never }),
      run: async (controller, start) => {
        const response = await start();
        const reading = response.text();
        await tick();
        controller.abort();
        return reading;
      },
      commands: ['http.fetch', 'http.fetch_send', 'http.fetch_read_body', 'http.fetch_cancel'],
    },
  ];

  it.each(moments)(
    'fails with "Request cancelled" when aborted $moment',
    async ({ script, run, commands }) => {
      const controller = new AbortController();
      const shell = scriptedShell(
        script(() => {
          controller.abort();
        }),
      );
      const outcome = run(controller, () =>
        shellFetch('https://api.korvi.app/api/v1/me', { signal: controller.signal }),
      );
      await expect(outcome).rejects.toMatchObject({
        name: 'AbortError',
        message: 'Request cancelled',
      });
      expect(shell.commands()).toEqual(commands);
      for (const call of shell.calls.filter((c) => c.cmd === 'http.fetch_cancel')) {
        expect(call.args).toEqual({ rid: RID });
      }
    },
  );
});
