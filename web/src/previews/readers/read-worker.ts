// The worker that reads Office and CSV files away from the page, so that a large workbook never
// holds up scrolling or typing while it is read.
import { runReadJob, type ReadJob } from './read-job.ts';

addEventListener('message', (event: MessageEvent<ReadJob>) => {
  postMessage(runReadJob(event.data));
});
