import { useEffect, useState } from 'react';
import type { WireWorkspace } from '../../lib/api/organizations.ts';
import type { SessionRecord } from '../../session/store.ts';
import { Button } from '../../ui/Button.tsx';
import { Dialog } from '../../ui/Dialog.tsx';
import { playChime } from '../../ui/sounds/index.ts';
import { Notice } from '../../ui/Notice.tsx';
import { priceCountry } from '../billing/country.ts';
import { PlanPicker } from '../billing/PlanPicker.tsx';
import { isRunning } from '../billing/rules.ts';
import { useBillingWatch, useSummary } from '../billing/use-billing.ts';
import { WatchNotice } from '../billing/WatchNotice.tsx';
import { markPaid } from '../../state/workspaces.ts';

/** Props of {@link PlanStep}. */
export interface PlanStepProps {
  readonly session: SessionRecord;
  readonly workspace: WireWorkspace;
  readonly onBack: () => void;
  /** The plan is paid for; onboarding moves on. */
  readonly onPaid: () => void;
}

/** Step 3 of 5: pick a plan and pay for it, then wait until the service confirms the payment. */
export function PlanStep({ session, workspace, onBack, onPaid }: PlanStepProps) {
  const summary = useSummary(workspace.id);
  const watch = useBillingWatch(summary);
  const [link, setLink] = useState<string | undefined>(undefined);
  // Whether this step saw the plan unpaid; only then does payment get its own dialog.
  const [sawUnpaid, setSawUnpaid] = useState(false);
  const data = summary.data;
  const running = isRunning(data?.subscription);
  const settled = data !== undefined && !summary.loading;

  if (settled && !running && !sawUnpaid) {
    setSawUnpaid(true);
  }

  useEffect(() => {
    if (settled && running && !sawUnpaid) {
      markPaid(session.user.id, workspace.id);
      onPaid();
    }
  }, [settled, running, sawUnpaid, session.user.id, workspace.id, onPaid]);

  const paymentReceived = running && sawUnpaid;
  useEffect(() => {
    if (paymentReceived) {
      playChime();
    }
  }, [paymentReceived]);

  const { reload } = summary;
  useEffect(() => {
    if (running || watch.watch !== undefined) {
      return undefined;
    }
    const timer = setInterval(reload, 10_000);
    window.addEventListener('focus', reload);
    return () => {
      clearInterval(timer);
      window.removeEventListener('focus', reload);
    };
  }, [running, watch.watch, reload]);

  const plan = data?.subscription?.plan_name;
  return (
    <>
      <h1>Choose a plan</h1>
      <p>{workspace.name} opens once its plan is paid for. Then you can hire your first bot.</p>
      {watch.failure !== undefined && <Notice tone="problem">{watch.failure}</Notice>}
      {data === undefined ? (
        summary.error !== undefined ? (
          <div role="alert">
            <p>
              We couldn&apos;t load this workspace&apos;s billing. Check your connection and try
              again.
            </p>
            <Button onClick={reload}>Try again</Button>
          </div>
        ) : (
          <p role="status">Loading plans…</p>
        )
      ) : watch.watch !== undefined ? (
        <WatchNotice kind="checkout" link={link} onCheck={watch.checkNow} place="onboarding" />
      ) : !data.enabled ? (
        <p>
          Plans can&apos;t be bought yet, so this workspace can&apos;t be opened. Billing is being
          set up; check back soon.
        </p>
      ) : (
        !running && (
          <PlanPicker
            orgId={workspace.id}
            workspaceName={workspace.name}
            summary={data}
            country={priceCountry(data.subscription?.country)}
            onCheckout={(url) => {
              setLink(url);
              watch.start('checkout');
            }}
          />
        )
      )}
      <div className="korvi-onboarding-footer">
        <Button onClick={onBack}>Back</Button>
        <span className="korvi-muted">You can change plans or cancel any time.</span>
      </div>
      <Dialog
        open={paymentReceived}
        onOpenChange={() => undefined}
        dismissable={false}
        title="Payment received"
        description={`${workspace.name} is on ${plan?.trim() ? plan : 'its plan'}. Time to build your crew.`}
      >
        <div className="korvi-dialog-actions">
          <Button
            variant="primary"
            onClick={() => {
              markPaid(session.user.id, workspace.id);
              onPaid();
            }}
          >
            Hire your first bot
          </Button>
        </div>
      </Dialog>
    </>
  );
}
