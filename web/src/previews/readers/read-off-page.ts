// Runs a reading job in a worker of its own, or on the page where there are no workers (tests).
import type { ReadAnswer, ReadJob } from './read-job.ts';

/** Runs `job`; the signal ends the worker, and the answer then never comes. */
export async function readOffPage(job: ReadJob, signal: AbortSignal): Promise<ReadAnswer> {
  if (typeof Worker === 'undefined') {
    const { runReadJob } = await import('./read-job.ts');
    return runReadJob(job);
  }
  const worker = new Worker(new URL('./read-worker.ts', import.meta.url), { type: 'module' });
  try {
    return await new Promise<ReadAnswer>((resolve, reject) => {
      signal.addEventListener('abort', () => {
        reject(signal.reason instanceof Error ? signal.reason : new Error('aborted'));
      });
      worker.addEventListener('message', (event: MessageEvent<ReadAnswer>) => {
        resolve(event.data);
      });
      worker.addEventListener('error', () => {
        resolve({ ok: false, sentence: undefined });
      });
      // The bytes move to the worker; the page has no more use for them.
      worker.postMessage(job, 'bytes' in job ? [job.bytes.buffer] : []);
    });
  } finally {
    worker.terminate();
  }
}
