import { useState } from 'react';
import { billingApi, type WireSubscription } from '../../lib/api/billing.ts';
import { Button } from '../../ui/Button.tsx';
import { cycleWord, formatMoney, seatCount } from '../format.ts';
import { ChangeDialog, useDialogChange } from './ChangeDialog.tsx';
import { PreviewRows } from './PreviewRows.tsx';
import { seatButtonLabel } from './rules.ts';
import { Stepper } from './Stepper.tsx';
import { usePreview } from './use-billing.ts';

/** What a seat change ended in, for the page to follow up. */
export type SeatOutcome =
  | { readonly kind: 'scheduled'; readonly toSeats: number }
  | { readonly kind: 'paying'; readonly link: string | null };

/** Props of {@link SeatsDialog}. */
export interface SeatsDialogProps {
  readonly orgId: string;
  readonly subscription: WireSubscription;
  readonly seatsUsed: number;
  readonly onClose: () => void;
  readonly onChanged: (outcome: SeatOutcome) => void;
}

/** The "Change seats" dialog with its stepper and price preview. */
export function SeatsDialog({
  orgId,
  subscription: sub,
  seatsUsed,
  onClose,
  onChanged,
}: SeatsDialogProps) {
  const [wanted, setWanted] = useState(sub.seats + 1);
  const preview = usePreview(wanted === sub.seats ? undefined : wanted, (seats) =>
    billingApi.previewSeats(orgId, seats),
  );
  const priced = preview.state === 'ready' ? preview.preview : undefined;
  const increase = wanted > sub.seats;
  const disabled =
    wanted === sub.seats || preview.state === 'failed' || (increase && priced === undefined);

  const change = useDialogChange(
    () => billingApi.changeSeats(orgId, wanted),
    (answer) => {
      const order = answer.order as { status?: string; to_seats?: number } | undefined;
      onChanged(
        order?.status === 'SCHEDULED'
          ? { kind: 'scheduled', toSeats: order.to_seats ?? wanted }
          : { kind: 'paying', link: answer.payment_link },
      );
    },
  );
  const busy = change.busy;

  return (
    <ChangeDialog
      title="Change seats"
      description={`You have ${seatCount(sub.seats)}, ${seatsUsed} in use. Each seat is ${formatMoney(
        sub.amount_per_seat,
        sub.currency,
      )} / ${cycleWord(sub.billing_cycle)}.`}
      change={change}
      onClose={onClose}
      confirm={
        <Button variant="primary" disabled={disabled || busy} onClick={change.run}>
          {seatButtonLabel({
            current: sub.seats,
            wanted,
            preview: priced,
            periodEnd: sub.current_period_end,
            busy,
          })}
        </Button>
      }
    >
      <Stepper label="Seats" value={wanted} min={seatsUsed} onChange={setWanted} />
      {wanted < sub.seats && (
        <p>You keep every seat until then. No refund for the rest of this period.</p>
      )}
      <PreviewRows state={preview} cycle={sub.billing_cycle} />
    </ChangeDialog>
  );
}
