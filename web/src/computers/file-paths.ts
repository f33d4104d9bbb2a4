// Paths on the computer as the Files view builds them: absolute, "/" being the root.
import { rawFilePath } from '../lib/api/computer.ts';
import { rawFetch } from './computer-base.ts';

/** A name joined under a folder, with exactly one "/" between them. */
export function joinPath(folder: string, name: string): string {
  return `${folder.replace(/\/+$/, '')}/${name}`;
}

/** The breadcrumb of a folder: "Workspace" for the root, then each folder down to it. */
export function crumbs(path: string): readonly { readonly name: string; readonly path: string }[] {
  const parts = path.split('/').filter((part) => part !== '');
  return [
    { name: 'Workspace', path: '/' },
    ...parts.map((name, index) => ({ name, path: `/${parts.slice(0, index + 1).join('/')}` })),
  ];
}

function checked(response: Response, what: 'Download' | 'Upload'): Response {
  if (response.status < 200 || response.status > 299) {
    throw new Error(`${what} failed (${String(response.status)})`);
  }
  return response;
}

/** The bytes of a file on the computer. */
export async function downloadFile(workspaceId: string, path: string): Promise<Blob> {
  const response = await rawFetch(rawFilePath(workspaceId, path), { method: 'GET' });
  return checked(response, 'Download').blob();
}

/** Puts a file's bytes at a path on the computer. */
export async function uploadFile(workspaceId: string, path: string, file: Blob): Promise<void> {
  const response = await rawFetch(rawFilePath(workspaceId, path), {
    method: 'PUT',
    headers: { 'Content-Type': 'application/octet-stream' },
    body: file,
  });
  checked(response, 'Upload');
}
