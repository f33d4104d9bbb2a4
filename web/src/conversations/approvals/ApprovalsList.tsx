// The side list of the Approvals screen: what waits on the person, filtered by app.
import { Face } from '../../faces/Face.tsx';
import { colorReference } from '../../faces/look.ts';
import { errorMessage } from '../../lib/api/error-message.ts';
import { Button } from '../../ui/Button.tsx';
import { ageText, answerKey, appChips, entryLine, waitingText } from './entries.ts';
import { pickApp, pickApproval, useChosenApprovals } from './screen-choice.ts';
import { useClock } from '../use-clock.ts';
import { useWorkspaceApprovals } from './use-workspace-approvals.ts';
import './approvals.css';

/** Props of {@link ApprovalsList}. */
export interface ApprovalsListProps {
  readonly workspaceId: string;
  /** Shows only the bots' faces. */
  readonly collapsed: boolean;
  /** The workspace's routines' names by id, for requests raised by a routine's run. */
  readonly routineNames?: ReadonlyMap<string, string> | undefined;
}

/** The Approvals side list. */
export default function ApprovalsList({
  workspaceId,
  collapsed,
  routineNames,
}: ApprovalsListProps) {
  const { entries, error, reload, bots } = useWorkspaceApprovals(workspaceId);
  const { app, shown, selected } = useChosenApprovals(entries);
  const now = useClock();
  const selectedKey = selected === undefined ? undefined : answerKey(selected.id, selected.callId);

  const rows = shown.map((entry) => {
    const bot = bots.get(entry.agentId);
    const name = bot?.name ?? 'A bot';
    const key = answerKey(entry.id, entry.callId);
    const face = <Face color={colorReference(bot?.icon)} size={collapsed ? 36 : 32} />;
    return (
      <li key={key}>
        <button
          type="button"
          className="korvi-approvals-row"
          aria-current={key === selectedKey ? 'true' : undefined}
          aria-label={collapsed ? `${name}: ${entry.title}` : undefined}
          title={collapsed ? `${name}: ${entry.title}` : undefined}
          onClick={() => {
            pickApproval(entry);
          }}
        >
          {face}
          {!collapsed && (
            <span className="korvi-approvals-row-text">
              <span className="korvi-approvals-row-top">
                <span className="korvi-approvals-row-title">{entry.title}</span>
                <span className="korvi-approvals-age">{ageText(entry.askedAt, now)}</span>
              </span>
              <span className="korvi-approvals-row-line">
                {entryLine(
                  entry,
                  name,
                  entry.routineId === undefined ? undefined : routineNames?.get(entry.routineId),
                )}
              </span>
            </span>
          )}
        </button>
      </li>
    );
  });

  if (collapsed) {
    return (
      <nav className="korvi-approvals-list" data-collapsed aria-label="Approvals">
        <ul>{rows}</ul>
      </nav>
    );
  }
  return (
    <nav className="korvi-approvals-list" aria-label="Approvals">
      <header className="korvi-approvals-head">
        <h2>Approvals</h2>
        <p>{waitingText(entries.length)}</p>
      </header>
      {error !== undefined && (
        <div className="korvi-approvals-error" role="alert">
          <span>{errorMessage(error)}</span>
          <Button variant="link" onClick={reload}>
            Try again
          </Button>
        </div>
      )}
      {entries.length > 0 && (
        <div className="korvi-approvals-chips" role="group" aria-label="Apps">
          {appChips(entries).map((chip) => (
            <button
              key={chip}
              type="button"
              className="korvi-approvals-chip"
              aria-pressed={chip === app}
              onClick={() => {
                pickApp(chip);
              }}
            >
              {chip}
            </button>
          ))}
        </div>
      )}
      <ul>{rows}</ul>
      <p className="korvi-approvals-foot">
        Your bots stop and ask here before doing something you haven&apos;t allowed yet.
      </p>
    </nav>
  );
}
