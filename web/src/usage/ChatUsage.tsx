// What a conversation shows of the week's usage: the meter above the message field and the limit
// notice in place of the error row.
import { useEffect, useState, type ReactNode } from 'react';
import { LimitPanel } from './LimitPanel.tsx';
import { resetText, showsChatMeter, statusLine, type LimitCode } from './rules.ts';
import { UsageMeter } from './UsageMeter.tsx';
import { useUsage } from './use-usage.ts';
import './usage.css';

/** The settings pages a usage notice leads to. */
export type UsageDestination = 'usage' | 'billing';

/** Props of {@link ChatLimitNotice}. */
export interface ChatLimitNoticeProps {
  readonly workspaceId: string;
  readonly code: LimitCode;
  /** The conversation's error text: a new one brings a new panel. */
  readonly error: string;
  /** The ordinary error row, shown until the summary has loaded. */
  readonly fallback: ReactNode;
  readonly onOpenSettings?: ((page: UsageDestination) => void) | undefined;
}

/** The limit panel under a conversation's messages. */
export function ChatLimitNotice({
  workspaceId,
  code,
  error,
  fallback,
  onOpenSettings,
}: ChatLimitNoticeProps) {
  const store = useUsage(workspaceId);
  const { reload } = store;
  const [dismissed, setDismissed] = useState(false);
  const [cheaperOn, setCheaperOn] = useState(false);
  const [shownFor, setShownFor] = useState(`${code}\n${error}`);

  // A new error is a new panel: it reloads the summary and is not dismissed.
  if (shownFor !== `${code}\n${error}`) {
    setShownFor(`${code}\n${error}`);
    setDismissed(false);
    setCheaperOn(false);
  }
  useEffect(() => {
    reload();
  }, [reload, shownFor]);

  const summary = store.summary;
  if (summary === undefined) {
    return fallback;
  }
  if (cheaperOn) {
    return (
      <p className="korvi-limit-done" role="status">
        The cheaper model is on. Send your message again.
      </p>
    );
  }
  if (dismissed) {
    return null;
  }
  const open = (page: UsageDestination) =>
    onOpenSettings === undefined
      ? undefined
      : () => {
          onOpenSettings(page);
        };
  return (
    <div role="alert" className="korvi-chat-limit">
      <LimitPanel
        summary={summary}
        code={code}
        busy={store.busy}
        now={new Date()}
        actions={{
          'top-up': open('usage'),
          upgrade: open('billing'),
          cheaper: () => {
            void store
              .saveSettings({
                cheaper_model_fallback: true,
                member_cap_percent: summary.member_cap_percent,
              })
              .then((saved) => {
                if (saved !== undefined) {
                  setCheaperOn(true);
                }
              });
          },
          wait: () => {
            setDismissed(true);
          },
        }}
      />
      {store.error !== undefined && <p className="korvi-limit-error">{store.error}</p>}
    </div>
  );
}

/** Props of {@link ChatUsageMeter}. */
export interface ChatUsageMeterProps {
  readonly workspaceId: string;
  /** Whether a reply is streaming; the summary reloads each time one stops. */
  readonly streaming: boolean;
  readonly onOpenUsage?: (() => void) | undefined;
}

/** The small meter of a conversation, shown once the week needs a look. */
export function ChatUsageMeter({ workspaceId, streaming, onOpenUsage }: ChatUsageMeterProps) {
  const { summary } = useUsage(workspaceId, streaming);
  if (summary === undefined || !showsChatMeter(summary)) {
    return null;
  }
  const line =
    summary.state === 'EXHAUSTED' || summary.budget_percent >= 100
      ? statusLine(summary)
      : `${Math.round(summary.percent_used)}% of this week's usage`;
  const reset = resetText(summary.resets_at, new Date());
  return (
    <button
      type="button"
      className="korvi-chat-usage"
      aria-label={`${line}. ${reset}. Open usage settings`}
      onClick={onOpenUsage}
    >
      <UsageMeter summary={summary} size="small" />
      <span>
        {line} · {reset}
      </span>
    </button>
  );
}
