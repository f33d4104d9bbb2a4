import type { SessionRecord } from '../../session/store.ts';

/** Props of {@link Onboarding}. */
export interface OnboardingProps {
  readonly session: SessionRecord;
  /** `first`: the person has no usable workspace; `new-workspace`: started from the dashboard. */
  readonly flow: 'first' | 'new-workspace';
  /** A workspace is ready and paid for: show it. */
  readonly onDone: (workspaceId: string) => void;
  /** Leaves the new-workspace flow for the dashboard. */
  readonly onCancel: () => void;
}

/** The steps that create a workspace and pay for its plan. */
export default function Onboarding({ flow }: OnboardingProps) {
  return <main aria-label="Onboarding" data-flow={flow} />;
}
