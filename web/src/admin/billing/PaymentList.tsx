import type { WirePayment } from '../../lib/api/billing.ts';
import { errorMessage } from '../../lib/api/error-message.ts';
import type { Resource } from '../../state/use-resource.ts';
import { Button } from '../../ui/Button.tsx';
import { openLinkOffering } from '../../shell-bridge/link-banner.ts';
import { formatMoney, shortDate } from '../format.ts';
import { paymentLabel } from './rules.ts';

/** The latest payments with their invoices. */
export function PaymentList({ payments }: { readonly payments: Resource<readonly WirePayment[]> }) {
  const list = payments.data;
  return (
    <section className="korvi-admin-card" aria-label="Payments">
      <h2>Payments</h2>
      {list === undefined && payments.error === undefined && <p role="status">Loading payments…</p>}
      {payments.error !== undefined && (
        <div role="alert">
          <p>{errorMessage(payments.error)}</p>
          <Button onClick={payments.reload}>Try again</Button>
        </div>
      )}
      {list?.length === 0 && (
        <p className="korvi-muted">Payments show up here once Dodo Payments confirms them.</p>
      )}
      {list?.length ? (
        <ul className="korvi-payments">
          {list.map((payment) => {
            const date = shortDate(payment.paid_at ?? payment.created_at);
            const tax = payment.tax ?? 0;
            return (
              <li key={payment.id}>
                <span>
                  {date}
                  <small>
                    {payment.error_message ??
                      (tax > 0 ? `incl. ${formatMoney(tax, payment.currency)} tax` : '')}
                  </small>
                </span>
                <span>{paymentLabel(payment.status)}</span>
                <span>{formatMoney(payment.amount, payment.currency)}</span>
                {payment.invoice_url ? (
                  <Button
                    variant="link"
                    aria-label={`Open invoice for ${date}`}
                    onClick={() => void openLinkOffering(payment.invoice_url ?? '')}
                  >
                    Invoice
                  </Button>
                ) : (
                  <span />
                )}
              </li>
            );
          })}
        </ul>
      ) : null}
    </section>
  );
}
