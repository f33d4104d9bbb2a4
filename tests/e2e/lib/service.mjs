// The real local service for end-to-end tests: started on a data folder, ready once it prints
// the address it listens on.
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';

const repo = resolve(import.meta.dirname, '../../..');
export const serviceBinary = process.env.KORVI_SERVICE ?? join(repo, 'build/service/korvi-service');

/**
 * Runs the service over `dataDir` on `port` (0: any free port). Answers its origin, its output so
 * far and `stop`, which ends the process and leaves the data folder.
 */
export async function runService({ dataDir, port = 0, args = [] }) {
  const child = spawn(
    serviceBinary,
    ['--port', String(port), '--data-dir', dataDir, '--fast-hash', ...args],
    { stdio: ['ignore', 'pipe', 'pipe'] },
  );
  const exited = new Promise((done) => child.once('exit', done));
  const log = [];
  const origin = await new Promise((done, failed) => {
    const timer = setTimeout(() => failed(new Error(`service did not start:\n${log.join('')}`)), 15000);
    const onData = (chunk) => {
      log.push(String(chunk));
      const match = /listening on (http:\/\/\S+)/.exec(log.join(''));
      if (match) {
        clearTimeout(timer);
        done(match[1].replace(/\/$/, ''));
      }
    };
    child.stdout.on('data', onData);
    child.stderr.on('data', onData);
    child.once('exit', (code) => {
      clearTimeout(timer);
      failed(new Error(`service exited with ${code}:\n${log.join('')}`));
    });
  });
  return {
    origin,
    log,
    stop: async () => {
      child.kill('SIGTERM');
      await exited;
    },
  };
}

/** Runs the service on a fresh data folder of its own, removed again by `stop`. */
export async function startService({ prefix = 'korvi-e2e-', port = 0, args = [] } = {}) {
  const dataDir = mkdtempSync(join(tmpdir(), prefix));
  const service = await runService({ dataDir, port, args });
  return {
    ...service,
    dataDir,
    stop: async () => {
      await service.stop();
      rmSync(dataDir, { recursive: true, force: true });
    },
  };
}
