// The workspace's remote computer: browser tabs and files.
import { api } from './caller.ts';
import { pathWithQuery, segment as s } from './query.ts';

/** The computer's base path. */
export const computerPath = (org: string): string => `/api/v1/computers/${s(org)}`;

/** Socket path of one tab's screen, with a frame interval in whole units when given. */
export function screenPath(org: string, tab: string, every?: number): string {
  const path = `${computerPath(org)}/tabs/${s(tab)}/screen`;
  return every === undefined ? path : pathWithQuery(path, { every: String(Math.round(every)) });
}

/** Socket path of the terminal. */
export const terminalPath = (org: string): string => `${computerPath(org)}/terminal`;

/** Path of raw file transfer for a file on the computer. */
export const rawFilePath = (org: string, path: string): string =>
  pathWithQuery(`${computerPath(org)}/files/raw`, { path });

const files = (org: string, path: string): string =>
  pathWithQuery(`${computerPath(org)}/files`, { path });

/** The computer, its tabs and files. */
export const computerApi = {
  /** Whether the computer runs. */
  status: (org: string) => api.get(computerPath(org)),
  /** Starts the computer. */
  open: (org: string) => api.post(computerPath(org)),
  /** Stops the computer. */
  stop: (org: string) => api.delete(computerPath(org)),
  /** Opens a browser tab. */
  openTab: (org: string, url = '') => api.post(`${computerPath(org)}/tabs`, { url }),
  /** Closes a browser tab. */
  closeTab: (org: string, tab: string) => api.delete(`${computerPath(org)}/tabs/${s(tab)}`),
  /** Lists a folder. */
  files: (org: string, path: string) => api.get(files(org, path)),
  /** Deletes a file or folder. */
  remove: (org: string, path: string) => api.delete(files(org, path)),
  /** Makes a folder. */
  makeFolder: (org: string, path: string) =>
    api.post(pathWithQuery(`${computerPath(org)}/files/folder`, { path })),
};
