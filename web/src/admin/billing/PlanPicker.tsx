import { useState } from 'react';
import { billingApi, type WireBillingSummary, type WirePlan } from '../../lib/api/billing.ts';
import { errorMessage } from '../../lib/api/error-message.ts';
import { openLink } from '../../shell-bridge/open-link.ts';
import { Button } from '../../ui/Button.tsx';
import { cycleWord, formatMoney, seatCount } from '../format.ts';
import { countryName } from './country.ts';
import {
  monthlyPrice,
  offeredCycles,
  planBadge,
  plansFor,
  selectedPlan,
  yearlySaving,
  type Cycle,
} from './plans.ts';
import { Stepper } from './Stepper.tsx';
import { usePlans } from './use-billing.ts';

/** Props of {@link PlanPicker}. */
export interface PlanPickerProps {
  readonly orgId: string;
  readonly workspaceName: string;
  readonly summary: WireBillingSummary;
  readonly country: string;
  /** The checkout page was opened at this address; the caller starts its watch. */
  readonly onCheckout: (url: string) => void;
}

/** Plans for the workspace with the cycle toggle, seats and "Continue to payment". */
export function PlanPicker({
  orgId,
  workspaceName,
  summary,
  country,
  onCheckout,
}: PlanPickerProps) {
  const plans = usePlans(country);
  const team = summary.organization_type !== 'INDIVIDUAL';
  const [cycle, setCycle] = useState<Cycle | undefined>(undefined);
  const [picked, setPicked] = useState<string | undefined>(undefined);
  const [seats, setSeats] = useState(() => Math.max(summary.seats_used, 2));
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | undefined>(undefined);

  if (!summary.can_manage) {
    return (
      <section className="korvi-admin-card">
        <h2>{workspaceName} isn&apos;t on a plan yet</h2>
        <p>Ask the owner or an admin of this workspace to pick one.</p>
      </section>
    );
  }
  if (plans.data === undefined) {
    return plans.error === undefined ? (
      <p role="status">Loading plans…</p>
    ) : (
      <div role="alert">
        <p>{errorMessage(plans.error)}</p>
        <Button onClick={plans.reload}>Try again</Button>
      </div>
    );
  }
  const offered = plansFor(plans.data, summary.organization_type);
  const cycles = offeredCycles(offered);
  const chosenCycle = cycle !== undefined && cycles.includes(cycle) ? cycle : cycles[0];
  const shown = offered.filter((plan) => plan.billing_cycle === chosenCycle);
  const plan = selectedPlan(shown, picked);
  const saving = yearlySaving(offered);
  const seatCountBought = team ? Math.max(seats, summary.seats_used, 1) : 1;
  const per = cycleWord(chosenCycle ?? 'MONTHLY');

  const checkout = async (chosen: WirePlan): Promise<void> => {
    setBusy(true);
    setError(undefined);
    try {
      const answer = await billingApi.checkout(orgId, {
        plan_id: chosen.id,
        seats: seatCountBought,
        country,
      });
      void openLink(answer.checkout_url);
      onCheckout(answer.checkout_url);
    } catch (failure) {
      setError(errorMessage(failure));
    } finally {
      setBusy(false);
    }
  };

  return (
    <section className="korvi-admin-card korvi-plan-picker" aria-label="Plan picker">
      <h2>Pick a plan for {workspaceName}</h2>
      <p>
        {team
          ? 'Every member and open invite takes a seat. '
          : 'A personal workspace has one seat, yours. '}
        Prices are for {countryName(country)}, tax added at checkout.
      </p>
      {cycles.length === 2 && (
        <div className="korvi-cycle-toggle" role="group" aria-label="Billing cycle">
          {cycles.map((c) => (
            <Button
              key={c}
              variant={c === chosenCycle ? 'primary' : 'secondary'}
              aria-pressed={c === chosenCycle}
              onClick={() => {
                setCycle(c);
              }}
            >
              {c === 'MONTHLY' ? 'Monthly' : 'Yearly'}
              {c === 'YEARLY' && saving > 0 ? ` Save ${saving}%` : ''}
            </Button>
          ))}
        </div>
      )}
      {shown.length === 0 ? (
        <p>
          No plans are on sale for {team ? 'teams' : 'personal workspaces'} right now. Check back
          soon.
        </p>
      ) : (
        <div className="korvi-plan-cards">
          {shown.map((p) => {
            const badge = planBadge(p);
            const chosen = p.id === plan?.id;
            return (
              <article key={p.id} className="korvi-plan-card" data-chosen={chosen || undefined}>
                <h3>
                  {p.name} {badge !== undefined && <span className="korvi-badge">{badge}</span>}
                </h3>
                <p className="korvi-plan-price">
                  {formatMoney(monthlyPrice(p), p.price.currency)} / seat / month
                </p>
                <p className="korvi-muted">
                  {p.billing_cycle === 'YEARLY'
                    ? `${formatMoney(p.price.amount, p.price.currency)} per seat billed yearly`
                    : 'Billed monthly'}
                </p>
                {p.description ? <p>{p.description}</p> : null}
                <Button
                  variant={chosen ? 'primary' : 'secondary'}
                  aria-pressed={chosen}
                  onClick={() => {
                    setPicked(p.id);
                  }}
                >
                  {chosen ? `${p.name} chosen` : `Choose ${p.name}`}
                </Button>
                <ul>
                  {(p.features ?? []).map((f) => (
                    <li key={f.key}>{f.label}</li>
                  ))}
                </ul>
              </article>
            );
          })}
        </div>
      )}
      {team && (
        <Stepper
          label="Seats"
          value={seatCountBought}
          min={summary.seats_used}
          onChange={setSeats}
          hint={`Every member and open invite takes one${
            summary.seats_used > 0 ? ` · ${summary.seats_used} already in use` : ''
          }`}
        />
      )}
      {plan !== undefined && (
        <>
          <p className="korvi-plan-summary">
            {plan.name} · {seatCount(seatCountBought)}{' '}
            <strong>
              {formatMoney(plan.price.amount * seatCountBought, plan.price.currency)} / {per}
            </strong>
          </p>
          {error !== undefined && (
            <p className="korvi-error" role="alert">
              {error}
            </p>
          )}
          <Button
            variant="primary"
            busy={busy}
            busyLabel="Opening checkout…"
            onClick={() => void checkout(plan)}
          >
            Continue to payment
          </Button>
          <p className="korvi-muted">
            Opens Dodo Payments in your browser. Renews every {per}; cancel anytime.
          </p>
        </>
      )}
    </section>
  );
}
