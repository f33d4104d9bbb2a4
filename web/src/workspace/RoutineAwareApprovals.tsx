// The Approvals screen and side list with the names of the routines whose runs ask.
import ApprovalsList from '../conversations/approvals/ApprovalsList.tsx';
import ApprovalsScreen, {
  type ApprovalMoves,
} from '../conversations/approvals/ApprovalsScreen.tsx';
import { useRoutineNames } from './routine-names.ts';

/** The Approvals screen, naming routines. */
export function ApprovalsMain({
  workspaceId,
  moves,
}: {
  readonly workspaceId: string;
  readonly moves: ApprovalMoves;
}) {
  const names = useRoutineNames(workspaceId);
  return <ApprovalsScreen workspaceId={workspaceId} moves={moves} routineNames={names} />;
}

/** The Approvals side list, naming routines. */
export function ApprovalsSide({
  workspaceId,
  collapsed,
}: {
  readonly workspaceId: string;
  readonly collapsed: boolean;
}) {
  const names = useRoutineNames(workspaceId);
  return <ApprovalsList workspaceId={workspaceId} collapsed={collapsed} routineNames={names} />;
}
