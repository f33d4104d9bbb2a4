// What the reset screen and the signed-in password change share: a mailed code, a new password,
// the checks between them, and sending both.
import { useRef, useState, type RefObject, type SyntheticEvent } from 'react';
import type { CodeSentAnswer } from '../../lib/api/auth.ts';
import { sessionActions } from '../actions.ts';
import { expiredCodeNotice } from '../notices.ts';
import { problemKind, type ProblemKind } from '../problems.ts';
import { filledCode } from './code-entry.ts';
import { newPasswordLine, resetReady } from './form-rules.ts';
import { useSentCode, type SentCode } from './sent-code.ts';

/** Sends the code and the new password; rejects with the service's refusal. */
export type ApplyNewPassword = (email: string, code: string, password: string) => Promise<void>;

/** The state of a new-password form and what its parts do. */
export interface NewPasswordForm {
  readonly entry: SentCode;
  readonly password: string;
  readonly setPassword: (password: string) => void;
  readonly problem: ProblemKind | undefined;
  readonly setProblem: (problem: ProblemKind | undefined) => void;
  /** The code and password are on their way. */
  readonly applying: boolean;
  readonly busy: boolean;
  readonly passwordRef: RefObject<HTMLInputElement | null>;
  /** The code ran out: the form's button asks for a new one. */
  readonly expired: boolean;
  readonly ready: boolean;
  readonly passwordLine: ReturnType<typeof newPasswordLine>;
  readonly resend: () => Promise<void>;
  readonly submit: (event: SyntheticEvent) => Promise<void>;
  /** The notice above the form, when there is one. */
  readonly shownNotice: string | undefined;
  /** The problem shown under the fields; the too-long sentence sits under the password instead. */
  readonly shownProblem: ProblemKind | undefined;
}

/**
 * Keeps a new-password form over the code first sent as `firstSent`. After `apply` succeeds the
 * form stays busy: the caller moves the page on.
 */
export function useNewPasswordForm(
  firstSent: CodeSentAnswer,
  apply: ApplyNewPassword,
): NewPasswordForm {
  const entry = useSentCode(firstSent, sessionActions.forgotPassword);
  const { sent, cells, notice, timers } = entry;
  const [password, setPassword] = useState('');
  const [problem, setProblem] = useState<ProblemKind | undefined>(undefined);
  const [applying, setApplying] = useState(false);
  const busy = applying || entry.resending;
  const passwordRef = useRef<HTMLInputElement>(null);

  const codeRanOut = timers.codeSeconds === 0;
  const expired = codeRanOut || problem === 'reset-expired';
  const code = filledCode(cells);
  const ready = resetReady(code !== undefined, password, expired) && !busy;

  const resend = (): Promise<void> => entry.resend(expired, applying, setProblem);

  const submit = async (event: SyntheticEvent): Promise<void> => {
    event.preventDefault();
    if (expired) {
      await resend();
      return;
    }
    if (!ready || code === undefined) {
      return;
    }
    setApplying(true);
    setProblem(undefined);
    try {
      await apply(sent.email, code, password);
    } catch (error) {
      setProblem(problemKind(error));
      setApplying(false);
    }
  };

  return {
    entry,
    password,
    setPassword,
    problem,
    setProblem,
    applying,
    busy,
    passwordRef,
    expired,
    ready,
    passwordLine: newPasswordLine(password, problem),
    resend,
    submit,
    shownNotice: codeRanOut ? expiredCodeNotice(sent.expires_in_seconds) : notice,
    shownProblem: problem === 'password-too-long' ? undefined : problem,
  };
}
