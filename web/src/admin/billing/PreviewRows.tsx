import { previewView } from './rules.ts';
import type { PreviewState } from './use-billing.ts';

/** The two rows of a price preview, or its loading line or error. */
export function PreviewRows({
  state,
  cycle,
}: {
  readonly state: PreviewState;
  readonly cycle: string;
}) {
  switch (state.state) {
    case 'none':
      return null;
    case 'loading':
      return <p role="status">Working out the price…</p>;
    case 'failed':
      return (
        <p className="korvi-error" role="alert">
          {state.sentence}
        </p>
      );
    case 'ready': {
      const view = previewView(state.preview, cycle);
      return (
        <div className="korvi-preview" aria-label="Price preview">
          <dl>
            {view.rows.map((row) => (
              <div key={row.label} className="korvi-preview-row">
                <dt>
                  {row.label}
                  <small>{row.detail}</small>
                </dt>
                <dd>{row.amount}</dd>
              </div>
            ))}
          </dl>
          {view.footnote !== undefined && <p className="korvi-muted">{view.footnote}</p>}
        </div>
      );
    }
  }
}
