import { useState } from 'react';
import { billingApi, type WireSubscription } from '../../lib/api/billing.ts';
import { errorMessage } from '../../lib/api/error-message.ts';
import { Button } from '../../ui/Button.tsx';
import { cycleWord, formatMoney, seatCount } from '../format.ts';
import { ChangeDialog, useDialogChange } from './ChangeDialog.tsx';
import { countryName } from './country.ts';
import { planBadge, plansFor } from './plans.ts';
import { PreviewRows } from './PreviewRows.tsx';
import { usePlans, usePreview } from './use-billing.ts';

/** What a plan change ended in. */
export type PlanOutcome =
  { readonly kind: 'next-bill' } | { readonly kind: 'paying'; readonly link: string | null };

/** Props of {@link PlanDialog}. */
export interface PlanDialogProps {
  readonly orgId: string;
  readonly orgType: string;
  readonly subscription: WireSubscription;
  readonly onClose: () => void;
  readonly onChanged: (outcome: PlanOutcome) => void;
}

/** The "Change plan" dialog: every plan of the subscription's country, with a preview. */
export function PlanDialog({
  orgId,
  orgType,
  subscription: sub,
  onClose,
  onChanged,
}: PlanDialogProps) {
  const country = sub.country || 'US';
  const plans = usePlans(country);
  const [picked, setPicked] = useState<string | undefined>(undefined);
  const preview = usePreview(picked, (id) => billingApi.previewPlan(orgId, id));
  const offered = plansFor(plans.data ?? [], orgType);
  const chosen = offered.find((p) => p.id === picked);

  const change = useDialogChange(
    () => billingApi.changePlan(orgId, picked ?? ''),
    (answer) => {
      onChanged(
        answer.effective === 'next_billing_date'
          ? { kind: 'next-bill' }
          : { kind: 'paying', link: answer.payment_link },
      );
    },
  );
  const busy = change.busy;

  return (
    <ChangeDialog
      title="Change plan"
      description={`Keeps your ${seatCount(sub.seats)}. Prices for ${countryName(
        country,
      )}. Upgrades start now; a cheaper plan starts at your next bill.`}
      change={change}
      onClose={onClose}
      confirm={
        <Button
          variant="primary"
          busy={busy}
          busyLabel="Switching…"
          disabled={chosen === undefined || preview.state !== 'ready'}
          onClick={change.run}
        >
          {chosen === undefined ? 'Pick a plan' : `Switch to ${chosen.name}`}
        </Button>
      }
    >
      {plans.data === undefined && plans.error === undefined && <p role="status">Loading plans…</p>}
      {plans.error !== undefined && plans.data === undefined && (
        <p className="korvi-error" role="alert">
          {errorMessage(plans.error)}
        </p>
      )}
      <div className="korvi-plan-cards" role="radiogroup" aria-label="Plans">
        {offered.map((p) => {
          const current = p.id === sub.plan_id;
          const features = p.features ?? [];
          return (
            <button
              key={p.id}
              type="button"
              role="radio"
              aria-checked={p.id === picked}
              disabled={current || busy}
              className="korvi-plan-card korvi-plan-choice"
              onClick={() => {
                setPicked(p.id);
              }}
            >
              <strong>{p.name}</strong>{' '}
              <span className="korvi-badge">{current ? 'Current plan' : planBadge(p)}</span>
              <span className="korvi-plan-price">
                {formatMoney(p.price.amount, p.price.currency)} per seat /{' '}
                {cycleWord(p.billing_cycle)}
              </span>
              {p.description ? <span>{p.description}</span> : null}
              <span className="korvi-muted">
                {features
                  .slice(0, 3)
                  .map((f) => f.label)
                  .join(' · ')}
                {features.length > 3 ? ` + ${features.length - 3} more` : ''}
              </span>
            </button>
          );
        })}
      </div>
      <PreviewRows state={preview} cycle={chosen?.billing_cycle ?? sub.billing_cycle} />
    </ChangeDialog>
  );
}
