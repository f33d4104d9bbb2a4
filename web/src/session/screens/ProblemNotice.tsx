import type { ReactNode } from 'react';
import { Notice } from '../../ui/Notice.tsx';
import { PROBLEM_SENTENCES, type ProblemKind } from '../problems.ts';

/** Props of {@link ProblemNotice}. */
export interface ProblemNoticeProps {
  readonly problem: ProblemKind | undefined;
  /** A follow-up link for some problems, such as "Sign in instead". */
  readonly action?: ReactNode;
}

/** The sentence of a sign-in problem, with its follow-up when there is one. */
export function ProblemNotice({ problem, action }: ProblemNoticeProps) {
  if (problem === undefined) {
    return null;
  }
  return (
    <Notice tone="problem">
      {PROBLEM_SENTENCES[problem]}
      {action}
    </Notice>
  );
}
