// Bundles the reply parser of an interface source tree with esbuild and imports it, so the
// benchmarks time the same code the interface runs.
import { build } from 'esbuild';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { pathToFileURL, fileURLToPath } from 'node:url';

const here = fileURLToPath(new URL('.', import.meta.url));

/** The content module of `sourceDir` (this checkout's `web/src` unless told otherwise). */
export async function loadContent(sourceDir = join(here, '../../web/src')) {
  const outDir = mkdtempSync(join(tmpdir(), 'content-parse-'));
  const bundle = join(outDir, 'content.mjs');
  await build({
    entryPoints: [join(sourceDir, 'conversations/content/index.ts')],
    bundle: true,
    format: 'esm',
    platform: 'node',
    target: 'node20',
    outfile: bundle,
    logLevel: 'warning',
  });
  try {
    return await import(pathToFileURL(bundle).href);
  } finally {
    rmSync(outDir, { recursive: true, force: true });
  }
}
