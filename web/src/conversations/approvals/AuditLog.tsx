// The workspace's audit log: every tool use of every bot, what was asked and who answered.
import { useEffect, useState } from 'react';
import { auditApi, type WireAuditEvent, type WireAuditPage } from '../../lib/api/audit.ts';
import { errorMessage } from '../../lib/api/error-message.ts';
import { useResource } from '../../state/use-resource.ts';
import { Button } from '../../ui/Button.tsx';
import {
  actionText,
  appText,
  auditEntries,
  botText,
  decisionLook,
  eventSteps,
  eventTime,
  inputLines,
  olderOffset,
  whenText,
} from './audit-rules.ts';
import { useClock } from '../use-clock.ts';
import './approvals.css';

/** How often the log is fetched again while shown. */
export const AUDIT_POLL_MS = 15_000;

/** Props of {@link AuditLog}. */
export interface AuditLogProps {
  readonly workspaceId: string;
}

interface Older {
  readonly key: string;
  readonly pages: readonly WireAuditPage[];
  readonly loading: boolean;
  readonly error: unknown;
}

/** The audit log screen. */
export default function AuditLog({ workspaceId }: AuditLogProps) {
  const [flagged, setFlagged] = useState(false);
  const key = `audit:${workspaceId}:${flagged ? 'flagged' : 'all'}`;
  const first = useResource<WireAuditPage>(key, () => auditApi.page(workspaceId, flagged));
  const [older, setOlder] = useState<Older>({ key, pages: [], loading: false, error: undefined });
  const [picked, setPicked] = useState<string | undefined>(undefined);
  const { reload } = first;
  const now = useClock();

  useEffect(() => {
    const timer = window.setInterval(reload, AUDIT_POLL_MS);
    window.addEventListener('focus', reload);
    return () => {
      window.clearInterval(timer);
      window.removeEventListener('focus', reload);
    };
  }, [reload]);

  const olderPages = older.key === key ? older.pages : [];
  const entries = auditEntries(first.data, olderPages);
  const offset = olderOffset(first.data, olderPages);
  const selected = entries.find((e) => e.id === picked) ?? entries[0];

  const showOlder = (at: number): void => {
    setOlder({ key, pages: olderPages, loading: true, error: undefined });
    auditApi.page(workspaceId, flagged, at).then(
      (page) => {
        setOlder((o) => (o.key === key ? { ...o, pages: [...o.pages, page], loading: false } : o));
      },
      (error: unknown) => {
        setOlder((o) => (o.key === key ? { ...o, loading: false, error } : o));
      },
    );
  };

  let body;
  if (first.data === undefined) {
    body =
      first.error === undefined ? (
        <p className="korvi-approvals-status">Loading the audit log…</p>
      ) : (
        <div className="korvi-approvals-status" role="alert">
          <p>{errorMessage(first.error)}</p>
          <Button onClick={reload}>Try again</Button>
        </div>
      );
  } else if (entries.length === 0) {
    body = (
      <p className="korvi-approvals-status">
        {flagged
          ? 'Nothing needed a person yet.'
          : 'Nothing yet. When a bot uses a tool or asks for your yes, it shows here.'}
      </p>
    );
  } else {
    body = (
      <div className="korvi-audit-body">
        <div className="korvi-audit-table-wrap">
          <table className="korvi-audit-table">
            <thead>
              <tr>
                <th scope="col">Time</th>
                <th scope="col">Bot</th>
                <th scope="col">Action</th>
                <th scope="col">App</th>
                <th scope="col">Decision</th>
              </tr>
            </thead>
            <tbody>
              {entries.map((event) => {
                const look = decisionLook(event.decision);
                const at = eventTime(event);
                return (
                  <tr
                    key={event.id}
                    aria-selected={event.id === selected?.id}
                    tabIndex={0}
                    onClick={() => {
                      setPicked(event.id);
                    }}
                    onKeyDown={(e) => {
                      if (e.key === 'Enter' || e.key === ' ') {
                        e.preventDefault();
                        setPicked(event.id);
                      }
                    }}
                  >
                    <td>{at === undefined ? '' : whenText(at, now)}</td>
                    <td>{botText(event)}</td>
                    <td>{actionText(event)}</td>
                    <td>{appText(event)}</td>
                    <td>
                      <span className="korvi-audit-decision" data-tone={look.tone}>
                        {look.label}
                      </span>
                    </td>
                  </tr>
                );
              })}
            </tbody>
          </table>
          {first.error !== undefined && (
            <p className="korvi-approvals-error" role="alert">
              {errorMessage(first.error)}
            </p>
          )}
          {offset !== undefined && (
            <Button
              busy={older.key === key && older.loading}
              busyLabel="Loading…"
              onClick={() => {
                showOlder(offset);
              }}
            >
              Show older
            </Button>
          )}
          {older.key === key && older.error !== undefined && (
            <p className="korvi-approvals-error" role="alert">
              {errorMessage(older.error)}
            </p>
          )}
        </div>
        {selected !== undefined && <AuditDetail event={selected} now={now} />}
      </div>
    );
  }

  return (
    <section className="korvi-audit" aria-label="Audit log">
      <header className="korvi-audit-head">
        <p>
          {first.data?.scope === 'mine'
            ? 'What your chats and your bots did, what was asked, and who answered.'
            : 'Every action every bot took, what was asked, and who answered.'}
        </p>
        <div className="korvi-approvals-chips" role="group" aria-label="Show">
          {[false, true].map((value) => (
            <button
              key={String(value)}
              type="button"
              className="korvi-approvals-chip"
              aria-pressed={flagged === value}
              onClick={() => {
                setFlagged(value);
                setPicked(undefined);
              }}
            >
              {value ? 'Asked, denied or blocked' : 'Everything'}
            </button>
          ))}
        </div>
      </header>
      {body}
    </section>
  );
}

function AuditDetail({ event, now }: { readonly event: WireAuditEvent; readonly now: number }) {
  const look = decisionLook(event.decision);
  const lines = inputLines(event);
  return (
    <aside className="korvi-audit-detail" aria-label="Event">
      <h3>{actionText(event)}</h3>
      <p className="korvi-approval-meta">
        {botText(event)} · {appText(event)} ·{' '}
        <span className="korvi-audit-decision" data-tone={look.tone}>
          {look.label}
        </span>
      </p>
      <ol className="korvi-audit-steps">
        {eventSteps(event, now).map((step, index) => (
          <li key={index}>{step}</li>
        ))}
      </ol>
      {lines.length > 0 && (
        <section>
          <h4>What it ran with</h4>
          <ul className="korvi-audit-input">
            {lines.map((line, index) => (
              <li key={index}>{line}</li>
            ))}
          </ul>
        </section>
      )}
      <p className="korvi-audit-id">event · {event.id}</p>
    </aside>
  );
}
