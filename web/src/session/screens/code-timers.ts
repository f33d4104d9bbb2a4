import type { CodeSentAnswer } from '../../lib/api/auth.ts';
import { RESEND_COOLDOWN_SECONDS, codeCountdownStart, formatCountdown } from '../rules.ts';
import { useCountdown } from './countdown.ts';

/** The two clocks of a code screen: the code's life and the wait before another code. */
export interface CodeTimers {
  /** Seconds until the code runs out, as shown to the person. */
  readonly codeSeconds: number;
  /** Seconds until another code may be requested. */
  readonly cooldownSeconds: number;
  /** Starts both clocks again for a code just sent. */
  readonly restart: (sent: CodeSentAnswer) => void;
}

/** Runs the code countdown and the resend cooldown from the answer that sent the code. */
export function useCodeTimers(sent: CodeSentAnswer): CodeTimers {
  const code = useCountdown(codeCountdownStart(sent.expires_in_seconds));
  const cooldown = useCountdown(RESEND_COOLDOWN_SECONDS);
  return {
    codeSeconds: code.seconds,
    cooldownSeconds: cooldown.seconds,
    restart: (next) => {
      code.restart(codeCountdownStart(next.expires_in_seconds));
      cooldown.restart(RESEND_COOLDOWN_SECONDS);
    },
  };
}

/** The hint under a code field. */
export function codeHint(codeSeconds: number): string {
  return `Letters and numbers. Paste works too. Expires in ${formatCountdown(codeSeconds)}.`;
}

/** The label of a button that asks for a new code. */
export function newCodeButtonLabel(cooldownSeconds: number): string {
  return cooldownSeconds > 0
    ? `Send a new code in ${formatCountdown(cooldownSeconds)}`
    : 'Send a new code';
}
