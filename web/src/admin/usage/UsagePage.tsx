import { useRef, useState } from 'react';
import type { WireUsageSummary } from '../../lib/api/usage.ts';
import { openLink } from '../../shell-bridge/open-link.ts';
import { Button } from '../../ui/Button.tsx';
import { ExternalLink } from '../../ui/ExternalLink.tsx';
import { Notice } from '../../ui/Notice.tsx';
import { Switch } from '../../ui/Switch.tsx';
import { LimitPanel } from '../../usage/LimitPanel.tsx';
import {
  breakdownLine,
  capChoices,
  capLabel,
  packShare,
  resetText,
  statusLine,
} from '../../usage/rules.ts';
import { UsageMeter } from '../../usage/UsageMeter.tsx';
import { useUsage, type UsageStore } from '../../usage/use-usage.ts';
import '../../usage/usage.css';
import { formatMoney } from '../format.ts';
import { useTopUpWatch } from './use-top-up-watch.ts';

/** Props of {@link UsagePage}. */
export interface UsagePageProps {
  readonly workspaceId: string;
  /** Opens "Plan and billing". */
  readonly onUpgrade: () => void;
}

/** The "Usage" settings page: the week's usage, top-ups, the limit settings and the members. */
export default function UsagePage({ workspaceId, onUpgrade }: UsagePageProps) {
  const store = useUsage(workspaceId);
  return (
    <div className="korvi-admin-page korvi-usage-page">
      <h1>Usage</h1>
      <p className="korvi-muted">
        What this workspace&apos;s bots and computers have used this week.
      </p>
      {store.summary === undefined ? (
        store.loadError === undefined ? (
          <p role="status">Loading usage…</p>
        ) : (
          <div role="alert">
            <p>{store.loadError}</p>
            <Button onClick={store.reload}>Try again</Button>
          </div>
        )
      ) : (
        <Loaded summary={store.summary} store={store} onUpgrade={onUpgrade} />
      )}
    </div>
  );
}

function initials(name: string): string {
  const parts = name.trim().split(/\s+/).filter(Boolean);
  return parts
    .slice(0, 2)
    .map((part) => part[0]?.toUpperCase() ?? '')
    .join('');
}

function Loaded({
  summary,
  store,
  onUpgrade,
}: {
  readonly summary: WireUsageSummary;
  readonly store: UsageStore;
  readonly onUpgrade: () => void;
}) {
  const watch = useTopUpWatch(summary, store.loading, store.reload);
  const [dismissed, setDismissed] = useState(false);
  const [link, setLink] = useState<string | undefined>(undefined);
  const topUpSection = useRef<HTMLElement>(null);
  const now = new Date();
  const reset = resetText(summary.resets_at, now);
  const manager = summary.can_manage;

  const save = (changes: Partial<Parameters<UsageStore['saveSettings']>[0]>): void => {
    void store.saveSettings({
      cheaper_model_fallback: summary.cheaper_model_fallback,
      member_cap_percent: summary.member_cap_percent,
      ...changes,
    });
  };
  const buy = async (packId: string): Promise<void> => {
    const url = await store.topUp(packId);
    if (url !== undefined) {
      setLink(url);
      void openLink(url);
      watch.start(summary.credit_percent);
    }
  };
  const notice = watch.notice;
  const error = watch.failure ?? store.error;
  const members = [...(summary.members ?? [])].sort((a, b) => b.percent - a.percent);

  return (
    <>
      {notice !== undefined && <Notice>{notice}</Notice>}
      {error !== undefined && <Notice tone="problem">{error}</Notice>}
      {summary.metered &&
        summary.state === 'EXHAUSTED' &&
        !summary.on_cheaper_model &&
        !dismissed && (
          <LimitPanel
            summary={summary}
            code="USAGE_LIMIT_REACHED"
            busy={store.busy}
            now={now}
            actions={{
              'top-up': () => {
                topUpSection.current?.scrollIntoView({ behavior: 'smooth' });
              },
              upgrade: onUpgrade,
              cheaper: () => {
                save({ cheaper_model_fallback: true });
              },
              wait: () => {
                setDismissed(true);
              },
            }}
          />
        )}
      {watch.watch !== undefined && (
        <section className="korvi-admin-card korvi-watch" role="status">
          <h2>Finish paying in your browser</h2>
          <p>The top-up shows here once Dodo Payments confirms it.</p>
          {link !== undefined && (
            <p className="korvi-muted">
              Browser didn&apos;t open?{' '}
              <ExternalLink href={link}>Open the payment page</ExternalLink>
            </p>
          )}
          <Button onClick={store.reload}>Check now</Button>
        </section>
      )}
      <section className="korvi-admin-card" aria-label="This week">
        <h2>{summary.plan_name === null ? 'This week' : `${summary.plan_name} · this week`}</h2>
        <p className="korvi-usage-status">{statusLine(summary)}</p>
        {summary.metered && (
          <>
            <UsageMeter summary={summary} />
            <p className="korvi-muted">
              {breakdownLine(summary)} · {reset}
            </p>
            <p>
              You: {Math.round(summary.you_percent)}%
              {summary.member_cap_percent !== null &&
                ` of your ${summary.member_cap_percent}% share`}
            </p>
            {summary.credit_percent > 0 && (
              <p>Top-up credit left: {Math.round(summary.credit_percent)}% of a week</p>
            )}
            {summary.on_cheaper_model && <p>Answering on a cheaper model until the reset.</p>}
          </>
        )}
      </section>
      {summary.metered && manager && summary.top_up_packs.length > 0 && (
        <section ref={topUpSection} className="korvi-admin-card" aria-label="Top up">
          <h2>Top up</h2>
          <p className="korvi-muted">
            Used once the plan&apos;s weekly usage runs out. What you don&apos;t use carries over to
            next week.
          </p>
          <div className="korvi-usage-packs">
            {summary.top_up_packs.map((pack) => {
              const price = formatMoney(pack.price_cents, pack.currency);
              const share = packShare(pack.credit_percent);
              return (
                <Button
                  key={pack.id}
                  disabled={store.busy || watch.watch !== undefined}
                  aria-label={`Buy ${share} for ${price}`}
                  onClick={() => {
                    void buy(pack.id);
                  }}
                >
                  <strong>{price}</strong> <span>{share}</span>
                </Button>
              );
            })}
          </div>
        </section>
      )}
      {summary.metered && (
        <section className="korvi-admin-card" aria-label="At the limit">
          <h2>At the limit</h2>
          <div className="korvi-usage-setting">
            {manager ? (
              <Switch
                label="Keep going on a cheaper model when the week's usage runs out"
                checked={summary.cheaper_model_fallback}
                disabled={store.busy}
                onCheckedChange={(on) => {
                  save({ cheaper_model_fallback: on });
                }}
              />
            ) : (
              <p>
                Keep going on a cheaper model when the week&apos;s usage runs out:{' '}
                <strong>{summary.cheaper_model_fallback ? 'On' : 'Off'}</strong>
              </p>
            )}
            <p className="korvi-muted">
              Bots answer on a cheaper model until the reset, instead of stopping.
            </p>
          </div>
          <div className="korvi-usage-setting">
            <p id="korvi-usage-cap">Max share per member</p>
            {manager ? (
              <div role="radiogroup" aria-labelledby="korvi-usage-cap" className="korvi-usage-caps">
                {capChoices(summary.member_cap_percent).map((cap) => (
                  <Button
                    key={cap ?? 'off'}
                    role="radio"
                    aria-checked={cap === summary.member_cap_percent}
                    variant={cap === summary.member_cap_percent ? 'primary' : 'secondary'}
                    disabled={store.busy}
                    onClick={() => {
                      if (cap !== summary.member_cap_percent) {
                        save({ member_cap_percent: cap });
                      }
                    }}
                  >
                    {capLabel(cap)}
                  </Button>
                ))}
              </div>
            ) : (
              <p>
                <strong>{capLabel(summary.member_cap_percent)}</strong>
              </p>
            )}
            <p className="korvi-muted">The most one member can use of the week&apos;s usage.</p>
          </div>
          {!manager && (
            <p className="korvi-muted">A workspace owner or admin can top up and change these.</p>
          )}
        </section>
      )}
      {summary.metered && manager && (
        <section className="korvi-admin-card" aria-label="Members">
          <h2>Members</h2>
          <ul className="korvi-usage-members">
            {members.map((m) => (
              <li key={m.user_id}>
                <span className="korvi-usage-initials" aria-hidden="true">
                  {initials(m.name === '' ? m.email : m.name)}
                </span>
                <span className="korvi-usage-member-name">{m.name === '' ? m.email : m.name}</span>
                <span className="korvi-muted">{m.email}</span>
                <span className="korvi-usage-member-share">{Math.round(m.percent)}%</span>
              </li>
            ))}
          </ul>
        </section>
      )}
    </>
  );
}
