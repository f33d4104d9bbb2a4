import CircleUser from 'lucide-react/icons/circle-user';
import LogOut from 'lucide-react/icons/log-out';
import UserPen from 'lucide-react/icons/user-pen';
import { sessionActions } from '../session/actions.ts';
import type { SessionRecord } from '../session/store.ts';
import { Button } from '../ui/Button.tsx';
import { Menu } from '../ui/Menu.tsx';

/** Props of {@link AccountMenu}. */
export interface AccountMenuProps {
  readonly session: SessionRecord;
  readonly onProfile: () => void;
}

/** The top bar's account button: the profile page and signing out. */
export function AccountMenu({ session, onProfile }: AccountMenuProps) {
  return (
    <Menu
      align="end"
      trigger={
        <Button variant="ghost" aria-label="Account" title={session.user.email}>
          <CircleUser size={18} aria-hidden />
        </Button>
      }
      entries={[
        { label: 'Profile', icon: <UserPen size={16} aria-hidden />, onSelect: onProfile },
        { kind: 'separator' },
        {
          label: 'Sign out',
          icon: <LogOut size={16} aria-hidden />,
          onSelect: sessionActions.signOut,
        },
      ]}
    />
  );
}
