import { useState } from 'react';
import { billingApi, type WireBillingSummary } from '../../lib/api/billing.ts';
import { errorMessage } from '../../lib/api/error-message.ts';
import type { WireWorkspace } from '../../lib/api/organizations.ts';
import { openLink } from '../../shell-bridge/open-link.ts';
import { Button } from '../../ui/Button.tsx';
import { ConfirmDialog } from '../../ui/ConfirmDialog.tsx';
import { Notice } from '../../ui/Notice.tsx';
import { longDate } from '../format.ts';
import { priceCountry } from './country.ts';
import { CurrentPlanCard, SeatsCard } from './PlanCards.tsx';
import { PaymentList } from './PaymentList.tsx';
import { PlanDialog } from './PlanDialog.tsx';
import { PlanPicker } from './PlanPicker.tsx';
import { isOver, isRunning } from './rules.ts';
import { SeatsDialog } from './SeatsDialog.tsx';
import { useBillingWatch, usePayments, useSummary } from './use-billing.ts';
import { WatchNotice } from './WatchNotice.tsx';

/** Props of {@link BillingPage}. */
export interface BillingPageProps {
  readonly workspace: WireWorkspace;
}

/** The "Plan and billing" settings page. */
export default function BillingPage({ workspace }: BillingPageProps) {
  const summary = useSummary(workspace.id);
  const data = summary.data;
  return (
    <div className="korvi-admin-page">
      <h1>Plan and billing</h1>
      {data === undefined ? (
        summary.error === undefined ? (
          <p role="status">Loading billing…</p>
        ) : (
          <div role="alert">
            <p>{errorMessage(summary.error)}</p>
            <Button onClick={summary.reload}>Try again</Button>
          </div>
        )
      ) : (
        <Loaded workspace={workspace} data={data} summary={summary} />
      )}
    </div>
  );
}

type Dialogs = 'seats' | 'plan' | 'cancel' | undefined;

function Loaded({
  workspace,
  data,
  summary,
}: {
  readonly workspace: WireWorkspace;
  readonly data: WireBillingSummary;
  readonly summary: ReturnType<typeof useSummary>;
}) {
  const sub = data.subscription;
  const shownPlanCard = sub !== null && !isOver(sub) && sub.status !== 'PENDING';
  const payments = usePayments(workspace.id, data.can_manage && shownPlanCard);
  const watch = useBillingWatch(summary, () => {
    payments.reload();
  });
  const [notice, setNotice] = useState<string | undefined>(undefined);
  const [error, setError] = useState<string | undefined>(undefined);
  const [busy, setBusy] = useState(false);
  const [dialog, setDialog] = useState<Dialogs>(undefined);
  const [link, setLink] = useState<string | undefined>(undefined);
  const country = priceCountry(sub?.country);
  const running = isRunning(sub);

  const pay = (url: string | null, kind: 'seats' | 'plan' | 'checkout'): void => {
    if (url !== null && url !== '') {
      setLink(url);
      void openLink(url);
    }
    watch.start(kind, sub?.plan_id);
  };
  const act = async (action: () => Promise<void>): Promise<void> => {
    setBusy(true);
    setNotice(undefined);
    setError(undefined);
    watch.clear();
    try {
      await action();
    } catch (failure) {
      setError(errorMessage(failure));
    } finally {
      setBusy(false);
      summary.reload();
    }
  };
  const portal = (): void =>
    void act(async () => {
      const answer = await billingApi.portal(workspace.id);
      await openLink(answer.url);
    });

  return (
    <>
      {!data.enabled && (
        <p>Plans can&apos;t be bought yet. Billing is being set up; check back soon.</p>
      )}
      {(notice ?? watch.done) !== undefined && <Notice>{notice ?? watch.done}</Notice>}
      {(error ?? watch.failure) !== undefined && (
        <Notice tone="problem">{error ?? watch.failure}</Notice>
      )}
      {watch.watch !== undefined && (
        <WatchNotice kind={watch.watch.kind} link={link} onCheck={watch.checkNow} place="page" />
      )}
      {sub?.status === 'ON_HOLD' && (
        <section className="korvi-admin-card" role="alert">
          <h2>Your last payment didn&apos;t go through</h2>
          <p>
            Update your payment method
            {sub.grace_ends_at
              ? ` before ${longDate(sub.grace_ends_at)} to keep your seats`
              : ' to keep your seats'}
            . Dodo retries the charge meanwhile.
          </p>
          {data.can_manage && (
            <Button variant="primary" disabled={busy} onClick={portal}>
              Update payment method
            </Button>
          )}
        </section>
      )}
      {sub?.status === 'PENDING' && watch.watch === undefined && (
        <p>A checkout was started but not paid. Pick a plan below to start again.</p>
      )}
      {data.pending_order !== null && watch.watch === undefined && (
        <p>
          Waiting for the payment for {data.pending_order.to_seats} seats.
          {data.pending_order.payment_link ? (
            <>
              {' '}
              Your bank asked you to confirm it.{' '}
              <Button
                onClick={() => {
                  pay(data.pending_order?.payment_link ?? null, 'seats');
                }}
              >
                Confirm payment
              </Button>
            </>
          ) : null}
        </p>
      )}
      {shownPlanCard && sub.cancel_at_period_end && sub.current_period_end && (
        <p>
          Your plan ends on {longDate(sub.current_period_end)}. Choose &quot;Keep my plan&quot; to
          carry on.
        </p>
      )}
      {shownPlanCard &&
        sub.scheduled_plan_id &&
        sub.scheduled_plan_id !== sub.plan_id &&
        sub.current_period_end && (
          <p>
            You move to{' '}
            {sub.scheduled_plan_name?.trim() ? sub.scheduled_plan_name : 'your new plan'} on{' '}
            {longDate(sub.current_period_end)}.
          </p>
        )}
      {shownPlanCard ? (
        <>
          <div className="korvi-billing-cards">
            <CurrentPlanCard
              summary={data}
              subscription={sub}
              busy={busy}
              onChangePlan={() => {
                setDialog('plan');
              }}
              onPortal={portal}
              onResume={() =>
                void act(async () => {
                  await billingApi.resume(workspace.id);
                })
              }
              onCancel={() => {
                setDialog('cancel');
              }}
            />
            <SeatsCard
              summary={data}
              subscription={sub}
              onChangeSeats={() => {
                setDialog('seats');
              }}
            />
          </div>
          {data.can_manage && <PaymentList payments={payments} />}
        </>
      ) : (
        data.enabled && (
          <PlanPicker
            orgId={workspace.id}
            workspaceName={workspace.name}
            summary={data}
            country={country}
            onCheckout={(url) => {
              setNotice(undefined);
              setError(undefined);
              setLink(url);
              watch.start('checkout');
            }}
          />
        )
      )}
      {dialog === 'seats' && running && sub !== null && (
        <SeatsDialog
          orgId={workspace.id}
          subscription={sub}
          seatsUsed={data.seats_used}
          onClose={() => {
            setDialog(undefined);
          }}
          onChanged={(outcome) => {
            setDialog(undefined);
            if (outcome.kind === 'scheduled') {
              setNotice(`You go to ${outcome.toSeats} seats on your next billing date.`);
              summary.reload();
            } else {
              pay(outcome.link, 'seats');
            }
          }}
        />
      )}
      {dialog === 'plan' && running && sub !== null && (
        <PlanDialog
          orgId={workspace.id}
          orgType={data.organization_type}
          subscription={sub}
          onClose={() => {
            setDialog(undefined);
          }}
          onChanged={(outcome) => {
            setDialog(undefined);
            if (outcome.kind === 'next-bill') {
              setNotice('Your new plan starts at your next bill.');
              summary.reload();
            } else {
              pay(outcome.link, 'plan');
            }
          }}
        />
      )}
      {sub !== null && (
        <ConfirmDialog
          open={dialog === 'cancel'}
          onOpenChange={(open) => {
            setDialog(open ? 'cancel' : undefined);
          }}
          title={`Cancel ${sub.plan_name}?`}
          text={`${workspace.name} keeps its plan and seats until the end of this billing period. Nothing is refunded. You can change your mind before then.`}
          confirmLabel="Cancel plan"
          busyLabel="Cancelling…"
          onConfirm={async () => {
            setNotice(undefined);
            setError(undefined);
            await billingApi.cancel(workspace.id);
            setNotice(
              sub.current_period_end
                ? `Your plan stays on until ${longDate(sub.current_period_end)}, then ends.`
                : 'Your plan is cancelled.',
            );
            summary.reload();
          }}
        />
      )}
    </>
  );
}
