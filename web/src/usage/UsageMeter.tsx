import type { WireUsageSummary } from '../lib/api/usage.ts';
import { meterParts, toneOf } from './rules.ts';

/** Props of {@link UsageMeter}. */
export interface UsageMeterProps {
  readonly summary: WireUsageSummary;
  readonly size?: 'small' | 'large';
}

/**
 * The week's usage as a bar coloured by its state. With top-up credit, or a budget run past, a thin
 * divider ends the plan's own part and the rest of the bar is shaded as the top-up part.
 */
export function UsageMeter({ summary, size = 'large' }: UsageMeterProps) {
  const { filled, planEnd } = meterParts(summary);
  return (
    <div
      className={`korvi-usage-meter korvi-usage-meter-${size}`}
      data-tone={toneOf(summary.state)}
      role="meter"
      aria-label="This week's usage"
      aria-valuemin={0}
      aria-valuemax={100}
      aria-valuenow={Math.round(filled)}
    >
      {planEnd !== undefined && (
        <div className="korvi-usage-meter-top-up" style={{ left: `${planEnd}%` }} />
      )}
      <div className="korvi-usage-meter-fill" style={{ width: `${filled}%` }} />
      {planEnd !== undefined && (
        <div className="korvi-usage-meter-divider" style={{ left: `${planEnd}%` }} />
      )}
    </div>
  );
}
