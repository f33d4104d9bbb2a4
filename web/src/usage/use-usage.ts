// A workspace's usage store: the summary under `usage:{org}`, saving the limit settings and
// starting a top-up.
import { useCallback, useEffect, useRef, useState } from 'react';
import { billingApi } from '../lib/api/billing.ts';
import { errorMessage } from '../lib/api/error-message.ts';
import { usageApi, type UsageSettingsBody, type WireUsageSummary } from '../lib/api/usage.ts';
import { useResource } from '../state/use-resource.ts';

/** What the usage screens get from the store. */
export interface UsageStore {
  /** The last summary; a saved one stands until the next reload. */
  readonly summary: WireUsageSummary | undefined;
  readonly loaded: boolean;
  /** The sentence of a failed first load. */
  readonly loadError: string | undefined;
  /** True while a load is running. */
  readonly loading: boolean;
  readonly reload: () => void;
  /** Saves the settings; the new summary, or undefined when the save failed. */
  readonly saveSettings: (settings: UsageSettingsBody) => Promise<WireUsageSummary | undefined>;
  /** Starts buying a pack; the checkout address, or undefined when that failed. */
  readonly topUp: (packId: string) => Promise<string | undefined>;
  /** True while a save or top-up runs. */
  readonly busy: boolean;
  /** The sentence of the last failed save or top-up. */
  readonly error: string | undefined;
}

/**
 * The usage store of a workspace. It reloads when the window regains focus, and, given a reply's
 * streaming flag, each time a reply stops streaming.
 */
export function useUsage(orgId: string, streaming?: boolean): UsageStore {
  const resource = useResource(`usage:${orgId}`, () => usageApi.summary(orgId));
  const { data, error: loadFailure, loading, reload, setData } = resource;
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | undefined>(undefined);
  const wasStreaming = useRef(streaming === true);

  // A reply that stopped streaming has drawn from the week, so the summary is read again.
  useEffect(() => {
    const now = streaming === true;
    if (wasStreaming.current && !now) {
      reload();
    }
    wasStreaming.current = now;
  }, [streaming, reload]);

  useEffect(() => {
    const onFocus = (): void => {
      reload();
    };
    window.addEventListener('focus', onFocus);
    return () => {
      window.removeEventListener('focus', onFocus);
    };
  }, [reload]);

  const saveSettings = useCallback(
    async (settings: UsageSettingsBody) => {
      setBusy(true);
      setError(undefined);
      try {
        const saved = await usageApi.updateSettings(orgId, settings);
        setData(() => saved);
        return saved;
      } catch (failure) {
        setError(errorMessage(failure));
        return undefined;
      } finally {
        setBusy(false);
      }
    },
    [orgId, setData],
  );

  const topUp = useCallback(
    async (packId: string) => {
      setBusy(true);
      setError(undefined);
      try {
        const answer = await billingApi.topUp(orgId, packId);
        return answer.checkout_url;
      } catch (failure) {
        setError(errorMessage(failure));
        return undefined;
      } finally {
        setBusy(false);
      }
    },
    [orgId],
  );

  return {
    summary: data,
    loaded: data !== undefined,
    loadError:
      data === undefined && loadFailure !== undefined ? errorMessage(loadFailure) : undefined,
    loading,
    reload,
    saveSettings,
    topUp,
    busy,
    error,
  };
}
