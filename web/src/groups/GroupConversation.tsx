import { useSpaces } from '../crew/spaces-store.ts';
import { GroupChatView } from './GroupChatView.tsx';

/** Props of {@link GroupConversation}. */
export interface GroupConversationProps {
  readonly workspaceId: string;
  /** The group's id, without the `group:` prefix. */
  readonly groupId: string;
  readonly onGone: () => void;
}

/** The chat of a group of the workspace's group list, once the list has it. */
export default function GroupConversation({
  workspaceId,
  groupId,
  onGone,
}: GroupConversationProps) {
  const { groups } = useSpaces(workspaceId);
  const group = groups.find((g) => g.id === groupId);
  if (group === undefined) {
    return null;
  }
  return <GroupChatView workspaceId={workspaceId} group={group} onGone={onGone} />;
}
