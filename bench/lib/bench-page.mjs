// What the browser benchmarks share: a page of their own built by Vite from the interface's
// packages, and a tiny static server that hands it to Chromium.
import { createServer } from 'node:http';
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { extname, join, normalize, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';

const repo = resolve(import.meta.dirname, '../..');
const web = join(repo, 'web');
const fromWeb = createRequire(join(web, 'package.json'));

/**
 * Builds the page in `bench/<folder>` into `outDir`. The page lives outside the interface's
 * folder, so its own bare imports are pointed there. `build` adds to Vite's build settings.
 */
export async function buildBenchPage(folder, outDir, build = {}) {
  const { build: viteBuild } = await import(pathToFileURL(fromWeb.resolve('vite')).href);
  const react = (await import(pathToFileURL(fromWeb.resolve('@vitejs/plugin-react')).href)).default;
  await viteBuild({
    configFile: false,
    root: join(repo, 'bench', folder),
    base: './',
    logLevel: 'warn',
    plugins: [react()],
    // The settings the interface's own build puts in; empty ones pick the local defaults.
    define: {
      'import.meta.env.KORVI_ENV': '""',
      'import.meta.env.API_URL': '""',
      'import.meta.env.KORVI_WS_URL': '""',
    },
    resolve: {
      alias: [
        { find: /^react-dom(\/.*)?$/, replacement: join(web, 'node_modules/react-dom$1') },
        { find: /^react(\/.*)?$/, replacement: join(web, 'node_modules/react$1') },
      ],
    },
    build: { outDir, emptyOutDir: true, chunkSizeWarningLimit: 10_000, ...build },
  });
}

const TYPES = {
  '.html': 'text/html',
  '.js': 'text/javascript',
  '.css': 'text/css',
  '.woff2': 'font/woff2',
  '.svg': 'image/svg+xml',
};

/** Serves the files of `dir` on a free loopback port; answers the listening server. */
export function serveFolder(dir) {
  const server = createServer((request, response) => {
    const path = normalize(decodeURIComponent(new URL(request.url, 'http://x').pathname));
    const file = join(dir, path === '/' ? 'index.html' : path);
    if (!file.startsWith(dir)) {
      response.writeHead(403).end();
      return;
    }
    try {
      const body = readFileSync(file);
      response.writeHead(200, { 'Content-Type': TYPES[extname(file)] ?? 'application/octet-stream' });
      response.end(body);
    } catch {
      response.writeHead(404).end();
    }
  });
  return new Promise((done) => server.listen(0, '127.0.0.1', () => done(server)));
}
