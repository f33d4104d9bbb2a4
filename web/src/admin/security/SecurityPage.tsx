import { SampleBadge } from '../sample/SampleBadge.tsx';
import '../sample/sample.css';
import { PasswordSection } from './PasswordSection.tsx';
import { SignedInDevices } from './SignedInDevices.tsx';
import { WorkspaceRules } from './WorkspaceRules.tsx';
import './security.css';

/** Props of {@link SecurityPage}. */
export interface SecurityPageProps {
  /** The signed-in person's email; without one there is no password to change. */
  readonly email: string;
  readonly workspaceId: string;
  /** Owners and admins change the workspace's rules. */
  readonly canManage: boolean;
}

/** The security settings: the person's password and devices, and the workspace's rules. */
export default function SecurityPage({ email, workspaceId, canManage }: SecurityPageProps) {
  return (
    <div className="korvi-admin-page korvi-security">
      <div className="korvi-sample-heading">
        <h1>Security and SSO</h1>
        <SampleBadge />
      </div>
      {email !== '' && <PasswordSection email={email} />}
      <WorkspaceRules key={workspaceId} workspaceId={workspaceId} canManage={canManage} />
      <SignedInDevices />
    </div>
  );
}
