import type { WireUsageSummary } from '../lib/api/usage.ts';
import { Button } from '../ui/Button.tsx';
import { OPTION_LABELS, panelContent, type LimitCode, type LimitOption } from './rules.ts';

/** The ways out a place offers; an option without an action there is left out. */
export type LimitActions = Partial<Readonly<Record<LimitOption, (() => void) | undefined>>>;

/** Props of {@link LimitPanel}. */
export interface LimitPanelProps {
  readonly summary: WireUsageSummary;
  readonly code: LimitCode | undefined;
  readonly actions: LimitActions;
  /** Every option but waiting is disabled while the store saves or starts a top-up. */
  readonly busy: boolean;
  readonly now: Date;
}

/** What a usage limit stopped, and the ways out of it. */
export function LimitPanel({ summary, code, actions, busy, now }: LimitPanelProps) {
  const content = panelContent(summary, code, now);
  const options = content.options.filter((option) => actions[option] !== undefined);
  return (
    <section className="korvi-limit-panel" aria-label={content.title}>
      <h2>{content.title}</h2>
      <p>{content.body}</p>
      {options.length > 0 && (
        <div className="korvi-limit-panel-options">
          {options.map((option, index) => (
            <Button
              key={option}
              variant={index === 0 && option !== 'wait' ? 'primary' : 'secondary'}
              disabled={option !== 'wait' && busy}
              onClick={actions[option]}
            >
              {OPTION_LABELS[option]}
            </Button>
          ))}
        </div>
      )}
    </section>
  );
}
