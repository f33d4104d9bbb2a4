import { Button } from '../../ui/Button.tsx';
import { formatCountdown } from '../rules.ts';

/** Props of {@link NewCodeFooter}. */
export interface NewCodeFooterProps {
  readonly cooldownSeconds: number;
  /** Something is running, so no new code may be asked for now. */
  readonly busy: boolean;
  readonly onResend: () => void;
  readonly onChangeEmail: () => void;
}

/** "Didn't get it?" with a new-code link or the wait before one, and "Change email". */
export function NewCodeFooter({
  cooldownSeconds,
  busy,
  onResend,
  onChangeEmail,
}: NewCodeFooterProps) {
  return (
    <div className="korvi-auth-row">
      <span>
        {"Didn't get it? "}
        {cooldownSeconds > 0 ? (
          `Resend in ${formatCountdown(cooldownSeconds)}`
        ) : (
          <Button variant="link" onClick={onResend} disabled={busy}>
            Send a new code
          </Button>
        )}
      </span>
      <Button variant="link" onClick={onChangeEmail} disabled={busy}>
        Change email
      </Button>
    </div>
  );
}
