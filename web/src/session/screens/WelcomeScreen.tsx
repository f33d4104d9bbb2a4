import { Button } from '../../ui/Button.tsx';
import { Logo } from '../../ui/Logo.tsx';
import { AuthLayout } from './AuthLayout.tsx';

/** Props of {@link WelcomeScreen}. */
export interface WelcomeScreenProps {
  readonly onSignIn: () => void;
  readonly onCreateAccount: () => void;
}

/** The first screen for someone who is not signed in. */
export function WelcomeScreen({ onSignIn, onCreateAccount }: WelcomeScreenProps) {
  return (
    <AuthLayout>
      <div className="korvi-welcome">
        <h1 className="korvi-welcome-title">
          Meet <Logo size={36} /> Korvi
        </h1>
        <p className="korvi-welcome-line">
          AI teammates with their own computer. Give them real work, and they check with you before
          anything leaves the building.
        </p>
        <Button variant="primary" onClick={onSignIn}>
          Sign in
        </Button>
        <p className="korvi-auth-aside">
          New to Korvi?{' '}
          <Button variant="link" onClick={onCreateAccount}>
            Create an account
          </Button>
        </p>
      </div>
    </AuthLayout>
  );
}
