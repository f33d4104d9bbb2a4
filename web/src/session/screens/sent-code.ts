// What the two code screens share: the code sent last, its entry boxes, its clocks, and asking
// for another code.
import { useState } from 'react';
import type { CodeSentAnswer } from '../../lib/api/auth.ts';
import { CODE_RESENT_AFTER_EXPIRY_NOTICE, CODE_RESENT_NOTICE } from '../notices.ts';
import { problemKind, type ProblemKind } from '../problems.ts';
import { emptyCode, type CodeCells } from './code-entry.ts';
import { useCodeTimers, type CodeTimers } from './code-timers.ts';

/** A code screen's sent code and entry state. */
export interface SentCode {
  readonly sent: CodeSentAnswer;
  readonly cells: CodeCells;
  readonly setCells: (cells: CodeCells) => void;
  /** Changes whenever the entry boxes must start empty again. */
  readonly fieldKey: number;
  readonly notice: string | undefined;
  readonly timers: CodeTimers;
  /** A new code is being asked for. */
  readonly resending: boolean;
  /**
   * Asks for another code unless `blocked` or the cooldown runs; `expired` picks the notice.
   * Problems go to `onProblem` (cleared with undefined when the request starts).
   */
  readonly resend: (
    expired: boolean,
    blocked: boolean,
    onProblem: (problem: ProblemKind | undefined) => void,
  ) => Promise<void>;
}

/** Keeps the state of a code that was sent to an address and can be sent again. */
export function useSentCode(
  first: CodeSentAnswer,
  request: (email: string) => Promise<CodeSentAnswer>,
  initialNotice?: string,
): SentCode {
  const [sent, setSent] = useState(first);
  const [cells, setCells] = useState<CodeCells>(emptyCode);
  // Remounting the field empties it and puts focus back on its first box.
  const [fieldKey, setFieldKey] = useState(0);
  const [notice, setNotice] = useState(initialNotice);
  const [resending, setResending] = useState(false);
  const timers = useCodeTimers(first);

  const resend: SentCode['resend'] = async (expired, blocked, onProblem) => {
    if (blocked || resending || timers.cooldownSeconds > 0) {
      return;
    }
    setResending(true);
    onProblem(undefined);
    try {
      const next = await request(sent.email);
      setNotice(expired ? CODE_RESENT_AFTER_EXPIRY_NOTICE : CODE_RESENT_NOTICE);
      setSent(next);
      timers.restart(next);
      setCells(emptyCode());
      setFieldKey((key) => key + 1);
    } catch (error) {
      onProblem(problemKind(error));
    }
    setResending(false);
  };

  return { sent, cells, setCells, fieldKey, notice, timers, resending, resend };
}
