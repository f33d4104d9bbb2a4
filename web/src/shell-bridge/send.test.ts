import { describe, expect, it, vi } from 'vitest';
import { encodeBase64 } from '../lib/base64.ts';
import { installFakeShell } from './testing.ts';
import { createSend } from './send.ts';

const send = createSend('https://api.korvi.app');
const options = { method: 'GET', headers: { Accept: 'application/json' } };

describe('send', () => {
  it('in a browser fetches the path on the page origin', async () => {
    const fetch = vi.fn(() => Promise.resolve(new Response('{}')));
    vi.stubGlobal('fetch', fetch);
    await send('/api/v1/me', options);
    expect(fetch).toHaveBeenCalledWith('/api/v1/me', expect.objectContaining({ method: 'GET' }));
  });

  it('inside the shell sends the absolute URL through the shell and reads the body', async () => {
    const fetch = vi.fn();
    vi.stubGlobal('fetch', fetch);
    const shell = installFakeShell('windows', {
      'http.fetch': () => ({ rid: 1 }),
      'http.fetch_send': () => ({ status: 200, status_text: 'OK', url: '', headers: [] }),
      'http.fetch_read_body': () => ({
        chunk: encodeBase64(new TextEncoder().encode('{"success":true}')),
        done: true,
      }),
    });
    const response = await send('/api/v1/me', options);
    expect(shell.calls[0]?.args).toMatchObject({
      url: 'https://api.korvi.app/api/v1/me',
      body: null,
    });
    expect(await response.json()).toEqual({ success: true });
    expect(fetch).not.toHaveBeenCalled();
  });

  it('inside the shell a 204 answer has no body', async () => {
    installFakeShell('windows', {
      'http.fetch': () => ({ rid: 1 }),
      'http.fetch_send': () => ({ status: 204, status_text: 'No Content', url: '', headers: [] }),
    });
    const response = await send('/api/v1/voice/sessions/s1', { ...options, method: 'DELETE' });
    expect(response.status).toBe(204);
    expect(response.body).toBeNull();
  });
});
