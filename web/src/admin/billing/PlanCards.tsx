import type { WireBillingSummary, WireSubscription } from '../../lib/api/billing.ts';
import { Button } from '../../ui/Button.tsx';
import { cycleWord, formatMoney, longDate, seatCount, seatWord } from '../format.ts';
import { isRunning, subscriptionLabel } from './rules.ts';

/** Props of {@link CurrentPlanCard}. */
export interface CurrentPlanCardProps {
  readonly summary: WireBillingSummary;
  readonly subscription: WireSubscription;
  readonly busy: boolean;
  readonly onChangePlan: () => void;
  readonly onPortal: () => void;
  readonly onResume: () => void;
  readonly onCancel: () => void;
}

/** The plan, its total and next bill, and the manager's plan actions. */
export function CurrentPlanCard(props: CurrentPlanCardProps) {
  const { summary, subscription: sub, busy } = props;
  const priced = sub.currency !== '';
  const running = isRunning(sub);
  const manage = summary.can_manage && running;
  return (
    <section className="korvi-admin-card" aria-label="Current plan">
      <p className="korvi-card-kicker">
        Current plan <span className="korvi-badge">{subscriptionLabel(sub)}</span>
      </p>
      <h2>{sub.plan_name}</h2>
      <p>
        <strong>{priced ? formatMoney(sub.amount_per_seat * sub.seats, sub.currency) : '—'}</strong>{' '}
        <span className="korvi-muted">
          / {cycleWord(sub.billing_cycle)} · {seatCount(sub.seats)} ×{' '}
          {priced ? formatMoney(sub.amount_per_seat, sub.currency) : '—'}
        </span>
      </p>
      {running && sub.current_period_end && (
        <p className="korvi-muted">
          {sub.cancel_at_period_end
            ? `Access ends ${longDate(sub.current_period_end)}`
            : `Next bill ${longDate(sub.current_period_end)} · tax added by Dodo Payments`}
        </p>
      )}
      {manage && (
        <div className="korvi-card-actions">
          {!sub.cancel_at_period_end && (
            <Button disabled={busy} onClick={props.onChangePlan}>
              Change plan
            </Button>
          )}
          <Button disabled={busy} onClick={props.onPortal}>
            Payment method and invoices
          </Button>
          {sub.cancel_at_period_end ? (
            <Button variant="primary" busy={busy} onClick={props.onResume}>
              Keep my plan
            </Button>
          ) : (
            <Button variant="ghost" disabled={busy} onClick={props.onCancel}>
              Cancel plan
            </Button>
          )}
        </div>
      )}
    </section>
  );
}

/** Props of {@link SeatsCard}. */
export interface SeatsCardProps {
  readonly summary: WireBillingSummary;
  readonly subscription: WireSubscription;
  readonly onChangeSeats: () => void;
}

/** Seats in use with a bar, and the manager's seat action. */
export function SeatsCard({ summary, subscription: sub, onChangeSeats }: SeatsCardProps) {
  const team = summary.organization_type !== 'INDIVIDUAL';
  const share = sub.seats > 0 ? Math.min(100, (summary.seats_used / sub.seats) * 100) : 100;
  const full = summary.seats_free <= 0;
  return (
    <section className="korvi-admin-card" aria-label="Seats">
      <p className="korvi-card-kicker">Seats</p>
      <p>
        <strong>{summary.seats_used}</strong> of {sub.seats} in use
      </p>
      <div className="korvi-seat-bar" aria-hidden="true">
        <div style={{ width: `${share}%` }} />
      </div>
      <p className="korvi-muted">
        {!team
          ? 'A personal workspace has one seat.'
          : full
            ? 'Every seat is taken. Buy a seat to invite someone.'
            : `${summary.seats_free} free ${seatWord(summary.seats_free)} for new members or invites.`}
      </p>
      {sub.scheduled_seats !== null &&
        sub.scheduled_seats !== undefined &&
        sub.scheduled_seats !== sub.seats &&
        sub.current_period_end && (
          <p className="korvi-muted">
            Goes to {sub.scheduled_seats} seats on {longDate(sub.current_period_end)}.
          </p>
        )}
      {summary.can_manage && team && isRunning(sub) && (
        <Button variant={full ? 'primary' : 'secondary'} onClick={onChangeSeats}>
          {full ? 'Buy seats' : 'Change seats'}
        </Button>
      )}
    </section>
  );
}
