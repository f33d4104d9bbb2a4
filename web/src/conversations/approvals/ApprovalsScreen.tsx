// The main area of the Approvals screen: the picked request in detail, answered from here.
import ShieldCheck from 'lucide-react/icons/shield-check';
import { Face } from '../../faces/Face.tsx';
import { colorReference } from '../../faces/look.ts';
import { errorMessage } from '../../lib/api/error-message.ts';
import { Button } from '../../ui/Button.tsx';
import { answerApproval, answerQuestion } from './approvals-store.ts';
import { ageText, conversationOf, type Approval } from './entries.ts';
import { merchantLine, paymentAmount } from './payment-text.ts';
import { QuestionForm } from './QuestionForm.tsx';
import { useChosenApprovals } from './screen-choice.ts';
import { useClock } from '../use-clock.ts';
import { useWorkspaceApprovals } from './use-workspace-approvals.ts';
import './approvals.css';

/** The moves of the screen around it that a request's "Open" button makes. */
export interface ApprovalMoves {
  /** Shows that bot's conversation. */
  readonly talkTo: (botId: string) => void;
  /** Shows a routine's run. */
  readonly focusRoutineRun: (routineId: string, turnId?: string) => void;
}

const ignore = (): void => undefined;

// Shown outside a workspace screen (in tests, say), the buttons do nothing.
const NO_MOVES: ApprovalMoves = { talkTo: ignore, focusRoutineRun: ignore };

/** Props of {@link ApprovalsScreen}. */
export interface ApprovalsScreenProps {
  readonly workspaceId: string;
  readonly moves?: ApprovalMoves | undefined;
  /** The workspace's routines' names by id, for requests raised by a routine's run. */
  readonly routineNames?: ReadonlyMap<string, string> | undefined;
}

/** The detail of the request picked in the Approvals side list. */
export default function ApprovalsScreen({
  workspaceId,
  moves = NO_MOVES,
  routineNames,
}: ApprovalsScreenProps) {
  const { entries, loaded, error, reload, bots } = useWorkspaceApprovals(workspaceId);
  const { selected } = useChosenApprovals(entries);

  if (!loaded) {
    return error === undefined ? (
      <p className="korvi-approvals-status">Loading approvals…</p>
    ) : (
      <div className="korvi-approvals-status" role="alert">
        <p>{errorMessage(error)}</p>
        <Button onClick={reload}>Try again</Button>
      </div>
    );
  }
  if (selected === undefined) {
    return (
      <div className="korvi-section-placeholder korvi-approvals-clear">
        <ShieldCheck size={28} aria-hidden />
        <h2>All clear</h2>
        <p>Nothing is waiting on you. Your crew will ask when it needs a yes.</p>
      </div>
    );
  }
  const bot = bots.get(selected.agentId);
  return (
    <ApprovalDetail
      key={`${selected.id}:${selected.callId}`}
      entry={selected}
      botName={bot?.name ?? 'Your bot'}
      botColor={colorReference(bot?.icon)}
      routineName={
        selected.routineId === undefined ? undefined : routineNames?.get(selected.routineId)
      }
      moves={moves}
    />
  );
}

interface DetailProps {
  readonly entry: Approval;
  readonly botName: string;
  readonly botColor: string;
  readonly routineName: string | undefined;
  readonly moves: ApprovalMoves;
}

function ApprovalDetail({ entry, botName, botColor, routineName, moves }: DetailProps) {
  const now = useClock();
  const routine = entry.routineId !== undefined;
  const age = ageText(entry.askedAt, now);
  const conversation = conversationOf(entry);
  const open = (
    <Button
      variant="ghost"
      onClick={() => {
        if (entry.routineId === undefined) {
          moves.talkTo(entry.agentId);
        } else {
          moves.focusRoutineRun(entry.routineId, entry.id);
        }
      }}
    >
      {routine ? 'Open routine' : 'Open chat'}
    </Button>
  );
  const routineChip = routine && (
    <span className="korvi-request-tag">From your routine {routineName ?? 'A routine'}</span>
  );

  if (entry.form !== undefined) {
    return (
      <article className="korvi-approval-detail" aria-label={entry.form.title || entry.title}>
        <Face color={botColor} size={48} />
        <h2>{entry.form.title || entry.title}</h2>
        <p className="korvi-approval-meta">
          {botName} has a question · {age}
        </p>
        {routineChip}
        <QuestionForm
          request={entry.form}
          botName={botName}
          onAnswer={(result) => {
            answerQuestion(entry, conversation, result);
          }}
        />
        <div className="korvi-chat-request-actions">{open}</div>
      </article>
    );
  }

  const { payment } = entry;
  const answer = (decision: 'allow_once' | 'always' | 'deny') => () => {
    answerApproval(entry, conversation, decision);
  };
  return (
    <article className="korvi-approval-detail" aria-label={`${entry.title}?`}>
      <Face color={botColor} size={48} />
      <h2>{entry.title}?</h2>
      <p className="korvi-approval-meta">
        {botName} is asking · {entry.app} · {age}
      </p>
      {routineChip}
      {payment === undefined ? (
        <section className="korvi-approval-what">
          <h3>What it would do</h3>
          <p>{entry.summary || entry.tool}</p>
        </section>
      ) : (
        <section className="korvi-approval-what">
          <h3>It wants to pay</h3>
          <p className="korvi-request-amount">{paymentAmount(payment.amount, payment.currency)}</p>
          <p>{merchantLine(payment.merchant, payment.url)}</p>
          {payment.description !== undefined && payment.description !== '' && (
            <p>{payment.description}</p>
          )}
          <p className="korvi-request-note">
            When you allow it, open the chat and take over {botName}&apos;s browser tab to pay
            yourself. {botName} never types card details.
          </p>
        </section>
      )}
      <p>
        {botName} stopped to ask before using {entry.app === 'Korvi' ? 'this tool' : entry.app}.{' '}
        {routine ? 'The run carries on once you answer.' : 'Its reply carries on once you answer.'}
      </p>
      <div className="korvi-chat-request-actions">
        <Button variant="primary" onClick={answer('allow_once')}>
          Allow once
        </Button>
        {entry.choices.includes('always') && (
          <Button onClick={answer('always')}>Always allow</Button>
        )}
        <Button variant="danger" onClick={answer('deny')}>
          Deny
        </Button>
        {open}
      </div>
    </article>
  );
}
