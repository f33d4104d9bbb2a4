import { afterEach, describe, expect, it, vi } from 'vitest';
import { createApi, createCall, createPublicApi, type TokenSource } from './client.ts';
import { ApiError } from './errors.ts';
import type { Send, SendOptions } from './send.ts';

const envelope = (value: unknown, status = 200): Response =>
  new Response(JSON.stringify(value), { status, headers: { 'content-type': 'application/json' } });

const answering = (
  ...responses: (Response | Error)[]
): Send & { calls: [string, SendOptions][] } => {
  const calls: [string, SendOptions][] = [];
  const send = (path: string, options: SendOptions): Promise<Response> => {
    calls.push([path, options]);
    const next = responses.shift() ?? new Error('no answer scripted');
    return next instanceof Error ? Promise.reject(next) : Promise.resolve(next);
  };
  return Object.assign(send, { calls });
};

async function failure(promise: Promise<unknown>): Promise<ApiError> {
  const error: unknown = await promise.then(
    () => undefined,
    (reason: unknown) => reason,
  );
  if (!(error instanceof ApiError)) {
    throw new Error(`expected an ApiError, got ${String(error)}`);
  }
  return error;
}

afterEach(() => {
  vi.useRealTimers();
});

describe('call', () => {
  it('sends the headers, the JSON body and the query in the map order', async () => {
    const send = answering(envelope({ success: true, data: 1 }));
    await createCall(send)('POST', '/api/v1/x', {
      body: { a: 1 },
      query: { z: 'last one', a: 'ä&b' },
      token: 't0k',
    });
    const [path, options] = send.calls[0] ?? [];
    expect(path).toBe('/api/v1/x?z=last+one&a=%C3%A4%26b');
    expect(options).toMatchObject({
      method: 'POST',
      headers: {
        Accept: 'application/json',
        'Content-Type': 'application/json',
        Authorization: 'Bearer t0k',
      },
      body: '{"a":1}',
    });
    expect(options?.signal).toBeInstanceOf(AbortSignal);
  });

  it('leaves out the content type, the token and the body when there are none', async () => {
    const send = answering(envelope({ success: true, data: null }));
    await createCall(send)('GET', '/api/v1/me');
    expect(send.calls[0]?.[1]).toMatchObject({ headers: { Accept: 'application/json' } });
    expect(send.calls[0]?.[1].body).toBeUndefined();
    expect(Object.keys(send.calls[0]?.[1].headers ?? {})).toEqual(['Accept']);
  });

  it.each<
    [string, Response, { code: string; message: string; status: number } | { data: unknown }]
  >([
    [
      'a success envelope under 500 is a success',
      envelope({ success: true, data: { id: 1 } }, 500),
      { data: { id: 1 } },
    ],
    [
      'a failure envelope under 200 is a failure with status 200',
      envelope({ success: false, error: { code: 'CONFLICT', message: 'taken' } }, 200),
      { code: 'CONFLICT', message: 'taken', status: 200 },
    ],
    [
      '204 has no body',
      new Response(null, { status: 204 }),
      { code: 'UNKNOWN', message: 'Request failed (204)', status: 204 },
    ],
    [
      'an HTML error page',
      new Response('<html>Bad gateway</html>', { status: 502 }),
      { code: 'UNKNOWN', message: 'Request failed (502)', status: 502 },
    ],
    [
      'JSON without a success field',
      envelope({ data: 1 }, 200),
      { code: 'UNKNOWN', message: 'Request failed (200)', status: 200 },
    ],
    [
      'success that is not a boolean',
      envelope({ success: 'true', data: 1 }, 200),
      { code: 'UNKNOWN', message: 'Request failed (200)', status: 200 },
    ],
  ])('%s', async (_case, response, expected) => {
    const result = createCall(answering(response))('GET', '/api/v1/x');
    if ('data' in expected) {
      await expect(result).resolves.toEqual(expected.data);
    } else {
      const error = await failure(result);
      expect({ code: error.code, message: error.message, status: error.status }).toEqual(expected);
      expect(error.name).toBe('ApiError');
    }
  });

  it('turns a thrown transport failure into NETWORK with status 0', async () => {
    const error = await failure(
      createCall(answering(new TypeError('Failed to fetch')))('GET', '/x'),
    );
    expect([error.code, error.message, error.status]).toEqual([
      'NETWORK',
      "Can't reach Korvi. Check your connection and try again.",
      0,
    ]);
  });

  it('reports NETWORK when the body arrives after the time-out, and aborts the request', async () => {
    vi.useFakeTimers();
    let push: (text: string) => void = () => undefined;
    const body = new ReadableStream<Uint8Array>({
      start(controller) {
        push = (text) => {
          controller.enqueue(new TextEncoder().encode(text));
          controller.close();
        };
      },
    });
    const send = answering(new Response(body, { status: 200 }));
    const result = failure(createCall(send)('GET', '/api/v1/slow'));
    await vi.advanceTimersByTimeAsync(30_000);
    expect(send.calls[0]?.[1].signal?.aborted).toBe(true);
    push(JSON.stringify({ success: true, data: 'late' }));
    expect((await result).code).toBe('NETWORK');
  });

  it('does not abort a request that answered in time', async () => {
    vi.useFakeTimers();
    const send = answering(envelope({ success: true, data: 1 }));
    await createCall(send)('GET', '/x');
    await vi.advanceTimersByTimeAsync(60_000);
    expect(send.calls[0]?.[1].signal?.aborted).toBe(false);
  });
});

describe('api', () => {
  const unauthorized = (): Response =>
    envelope({ success: false, error: { code: 'UNAUTHORIZED', message: 'expired' } }, 401);

  function tokens(hasSession = true): TokenSource & { asked: boolean[] } {
    const asked: boolean[] = [];
    return {
      asked,
      accessToken: (force) => {
        asked.push(force);
        return Promise.resolve(force ? 'fresh' : 'old');
      },
      hasSession: () => hasSession,
    };
  }

  it('renews once and repeats once on a 401', async () => {
    const send = answering(unauthorized(), envelope({ success: true, data: 'ok' }));
    const source = tokens();
    await expect(createApi(createCall(send), source).get('/api/v1/me')).resolves.toBe('ok');
    expect(source.asked).toEqual([false, true]);
    expect(send.calls.map(([, options]) => options.headers.Authorization)).toEqual([
      'Bearer old',
      'Bearer fresh',
    ]);
  });

  it('passes a 401 on the repeat to the caller without a third attempt', async () => {
    const send = answering(unauthorized(), unauthorized(), envelope({ success: true, data: 1 }));
    const error = await failure(createApi(createCall(send), tokens()).post('/api/v1/x', {}));
    expect([error.code, error.status]).toEqual(['UNAUTHORIZED', 401]);
    expect(send.calls).toHaveLength(2);
  });

  it('does not renew after the session ended', async () => {
    const send = answering(unauthorized());
    const source = tokens(false);
    const error = await failure(createApi(createCall(send), source).get('/api/v1/me'));
    expect(error.status).toBe(401);
    expect(source.asked).toEqual([false]);
    expect(send.calls).toHaveLength(1);
  });

  it.each([
    ['a server error', envelope({ success: false, error: { code: 'X', message: '' } }, 500)],
    ['a 403', envelope({ success: false, error: { code: 'FORBIDDEN', message: 'no' } }, 403)],
  ])('does not repeat after %s', async (_case, response) => {
    const send = answering(response);
    await failure(createApi(createCall(send), tokens()).delete('/api/v1/x'));
    expect(send.calls).toHaveLength(1);
  });

  it('sends a query only with get and a body only when one is given', async () => {
    const send = answering(
      envelope({ success: true, data: 1 }),
      envelope({ success: true, data: 1 }),
      envelope({ success: true, data: 1 }),
    );
    const api = createApi(createCall(send), tokens());
    await api.get('/a', { q: '1' });
    await api.delete('/b');
    await api.delete('/c', { token: 'x' });
    expect(send.calls.map(([path, options]) => [path, options.body])).toEqual([
      ['/a?q=1', undefined],
      ['/b', undefined],
      ['/c', '{"token":"x"}'],
    ]);
  });
});

describe('publicApi', () => {
  it('never sends a token', async () => {
    const send = answering(envelope({ success: true, data: 1 }));
    await createPublicApi(createCall(send)).post('/api/v1/auth/login', { email: 'a@b.co' });
    expect(send.calls[0]?.[1].headers.Authorization).toBeUndefined();
  });
});
