// The Files view through the page's real client, with the service's answers scripted.
import { fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { setTokenSource } from '../lib/api/caller.ts';
import { crumbs, joinPath } from './file-paths.ts';
import { FilesView } from './FilesView.tsx';

interface Sent {
  readonly method: string;
  readonly url: string;
  readonly auth: string | null;
}

let sent: Sent[] = [];
let routes: Record<string, () => Response> = {};
const ok = (data: unknown) => () =>
  new Response(JSON.stringify({ success: true, data }), { status: 200 });
const listing = (entries: unknown[]) => ok({ entries });
const base = '/api/v1/computers/org1/files';

beforeEach(() => {
  sent = [];
  setTokenSource({ accessToken: () => Promise.resolve('tok'), hasSession: () => true });
  vi.stubGlobal('fetch', (url: string, init: RequestInit) => {
    const method = init.method ?? 'GET';
    sent.push({ method, url, auth: new Headers(init.headers).get('Authorization') });
    const route = routes[`${method} ${url}`];
    return Promise.resolve(route === undefined ? new Response('', { status: 404 }) : route());
  });
});

describe('paths', () => {
  it('joins names under a folder with one slash, and breaks a path into crumbs', () => {
    expect([joinPath('/', 'a'), joinPath('/docs', 'b.txt'), joinPath('/docs/', 'c')]).toEqual([
      '/a',
      '/docs/b.txt',
      '/docs/c',
    ]);
    expect(crumbs('/docs/2026').map((crumb) => [crumb.name, crumb.path])).toEqual([
      ['Workspace', '/'],
      ['docs', '/docs'],
      ['2026', '/docs/2026'],
    ]);
  });
});

describe('the Files view', () => {
  it('lists a folder, opens a subfolder and says when it is empty', async () => {
    routes = {
      [`GET ${base}?path=%2F`]: listing([
        { name: 'docs', path: '/docs', dir: true, size: 0, modified: '2026-12-14T10:00:00Z' },
        { name: 'a.csv', path: '/a.csv', dir: false, size: 1536, modified: '2026-12-14T10:00:00Z' },
      ]),
      [`GET ${base}?path=%2Fdocs`]: listing([]),
    };
    render(<FilesView workspaceId="org1" />);
    const rows = await screen.findAllByRole('listitem');
    expect(rows.map((row) => within(row).queryByText(/KB$/)?.textContent)).toEqual([
      undefined,
      '1.5 KB',
    ]);
    expect(within(rows[0] ?? document.body).queryByRole('button', { name: 'Download docs' })).toBe(
      null,
    );
    fireEvent.click(screen.getByRole('button', { name: 'docs' }));
    expect(
      await screen.findByText(
        'This folder is empty. Upload a file, or ask a bot to save one here.',
      ),
    ).toBeDefined();
    expect(screen.getByRole('button', { name: 'docs' }).getAttribute('aria-current')).toBe(
      'location',
    );
  });

  it('uploads every file chosen with the token, and says which status refused one', async () => {
    routes = {
      [`GET ${base}?path=%2F`]: listing([]),
      [`PUT ${base}/raw?path=%2Fone.txt`]: () => new Response('', { status: 200 }),
      [`PUT ${base}/raw?path=%2Ftwo.txt`]: () => new Response('', { status: 413 }),
    };
    render(<FilesView workspaceId="org1" />);
    await screen.findByText(/This folder is empty/);
    fireEvent.change(screen.getByLabelText('Files to upload'), {
      target: { files: [new File(['1'], 'one.txt'), new File(['2'], 'two.txt')] },
    });
    await waitFor(() => {
      expect(screen.getByRole('alert').textContent).toBe('Upload failed (413)');
    });
    expect(sent.filter((s) => s.method === 'PUT').map((s) => [s.url, s.auth])).toEqual([
      [`${base}/raw?path=%2Fone.txt`, 'Bearer tok'],
      [`${base}/raw?path=%2Ftwo.txt`, 'Bearer tok'],
    ]);
  });

  it('makes a folder under the current one with the trimmed name', async () => {
    routes = {
      [`GET ${base}?path=%2F`]: listing([]),
      [`POST ${base}/folder?path=%2Freports`]: ok({}),
    };
    vi.spyOn(window, 'prompt').mockReturnValue('  reports ');
    render(<FilesView workspaceId="org1" />);
    await screen.findByText(/This folder is empty/);
    fireEvent.click(screen.getByRole('button', { name: 'New folder' }));
    await waitFor(() => {
      expect(
        sent.some((s) => s.method === 'POST' && s.url === `${base}/folder?path=%2Freports`),
      ).toBe(true);
    });
  });
});
