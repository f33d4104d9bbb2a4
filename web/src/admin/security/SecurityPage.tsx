import { PasswordSection } from './PasswordSection.tsx';
import './security.css';

/** Props of {@link SecurityPage}. */
export interface SecurityPageProps {
  /** The signed-in person's email; without one there is no password to change. */
  readonly email: string;
}

/** The security settings: the person's password; the workspace's rules come later. */
export default function SecurityPage({ email }: SecurityPageProps) {
  return (
    <div className="korvi-admin-page korvi-security">
      <h1>Security and SSO</h1>
      {email !== '' && <PasswordSection email={email} />}
      <section className="korvi-security-section">
        <p>Sign-in rules, single sign-on and workspace rules.</p>
        <p className="korvi-muted">
          &ldquo;Workspace rules&rdquo; and &ldquo;Signed-in devices&rdquo; come later; nothing to
          set there yet.
        </p>
      </section>
    </div>
  );
}
