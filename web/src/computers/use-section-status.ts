// The Computers section's own polling: faster than the window's, with the failure of the last
// fetch shown until the next one succeeds.
import { useEffect, useState } from 'react';
import { errorMessage } from '../lib/api/error-message.ts';
import { statusStore } from './status-store.ts';

/** How often the open section fetches the status. */
export const SECTION_POLL_MS = 3000;

/** Polls while the section is open; answers the last fetch's failure message, if any. */
export function useSectionPolling(workspaceId: string): string | undefined {
  const [failure, setFailure] = useState<string | undefined>(undefined);
  useEffect(() => {
    let live = true;
    const store = statusStore(workspaceId);
    const fetchNow = (): void => {
      void store.reload().then((result) => {
        if (live) {
          setFailure(result.ok ? undefined : errorMessage(result.error));
        }
      });
    };
    fetchNow();
    const timer = window.setInterval(fetchNow, SECTION_POLL_MS);
    return () => {
      live = false;
      window.clearInterval(timer);
    };
  }, [workspaceId]);
  return failure;
}
