import { useCallback, useEffect, useRef, useState } from 'react';

import { isInsideShell } from '../inside-shell.ts';
import { errorText, invoke } from '../invoke.ts';
import { checkAppUpdate, installAppUpdate, restartApp, type DownloadEvent } from './app-update.ts';
import type { PromptState } from './prompt-state.ts';
import {
  CHECK_INTERVAL_MS,
  OTA_APPLY,
  OTA_CONFIRM,
  OTA_FETCH,
  UNWRITABLE_FOLDER_PREFIX,
} from './updater-commands.ts';

/** The update card's state and what its buttons do. */
export interface Updates {
  readonly state: PromptState;
  readonly install: () => Promise<void>;
  readonly restart: () => Promise<void>;
  readonly reload: () => Promise<void>;
  readonly dismiss: () => void;
}

const NONE: PromptState = { status: 'none' };

async function orNull<T>(work: () => Promise<T>): Promise<T | null> {
  try {
    return await work();
  } catch {
    // Update checks treat every failure as nothing new.
    return null;
  }
}

function applyDownloadEvent(state: PromptState, event: DownloadEvent): PromptState {
  if (state.status !== 'downloading') {
    return state;
  }
  switch (event.event) {
    case 'Started':
      return {
        ...state,
        total: event.contentLength !== null && event.contentLength > 0 ? event.contentLength : null,
      };
    case 'Progress':
      return { ...state, downloaded: state.downloaded + event.chunkLength };
    case 'Finished':
      return { status: 'installing', version: state.version };
  }
}

/**
 * Confirms the running interface bundle, then looks for an application update and, when there
 * is none, an interface bundle: at once and every six hours. Mount it once, at the root.
 */
export function useUpdates(): Updates {
  const [state, setState] = useState<PromptState>(NONE);
  const stateRef = useRef(state);
  useEffect(() => {
    stateRef.current = state;
  }, [state]);

  useEffect(() => {
    if (!isInsideShell()) {
      return undefined;
    }
    let live = true;
    // A function, so that each check reads the clean-up's change after its awaits.
    const stillMounted = () => live;
    // The rollback watchdog waits for this: the interface came up.
    void orNull(() => invoke(OTA_CONFIRM));
    const check = async () => {
      const appVersion = await orNull(checkAppUpdate);
      if (!stillMounted()) {
        return;
      }
      if (appVersion !== null) {
        setState((s) =>
          s.status === 'none' || s.status === 'available'
            ? { status: 'available', version: appVersion }
            : s,
        );
        return;
      }
      const staged = await orNull(() => invoke(OTA_FETCH));
      if (stillMounted() && typeof staged === 'string') {
        setState((s) => (s.status === 'none' ? { status: 'pages', version: staged } : s));
      }
    };
    void check();
    const timer = window.setInterval(() => void check(), CHECK_INTERVAL_MS);
    return () => {
      live = false;
      window.clearInterval(timer);
    };
  }, []);

  const install = useCallback(async () => {
    const current = stateRef.current;
    if (current.status !== 'available' && current.status !== 'failed') {
      return;
    }
    const { version } = current;
    setState({ status: 'downloading', version, downloaded: 0, total: null });
    try {
      await installAppUpdate((event) => {
        setState((s) => applyDownloadEvent(s, event));
      });
    } catch (error: unknown) {
      const text = errorText(error);
      setState(
        text.startsWith(UNWRITABLE_FOLDER_PREFIX)
          ? { status: 'failed', version, reason: text }
          : { status: 'failed', version },
      );
      return;
    }
    setState({ status: 'ready', version });
    await restartApp();
  }, []);

  const reload = useCallback(async () => {
    const applied = await orNull(() => invoke(OTA_APPLY));
    if (applied === true) {
      window.location.reload();
    }
  }, []);

  const dismiss = useCallback(() => {
    setState(NONE);
  }, []);

  return { state, install, restart: restartApp, reload, dismiss };
}
