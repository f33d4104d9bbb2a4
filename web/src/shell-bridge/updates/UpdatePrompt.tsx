import { cardView, type PrimaryAction, type ProgressView } from './prompt-state.ts';
import type { Updates } from './use-updates.ts';
import './update-prompt.css';

/** The routines icon: two arrows chasing each other. */
function RoutinesIcon() {
  return (
    <svg
      className="update-prompt-icon"
      width="20"
      height="20"
      viewBox="0 0 24 24"
      aria-hidden="true"
    >
      <path
        d="M4 12a8 8 0 0 1 13.7-5.6L20 8.7M20 4v4.7h-4.7M20 12a8 8 0 0 1-13.7 5.6L4 15.3M4 20v-4.7h4.7"
        fill="none"
        stroke="currentColor"
        strokeWidth="2"
        strokeLinecap="round"
        strokeLinejoin="round"
      />
    </svg>
  );
}

function Progress({ view }: { readonly view: ProgressView }) {
  if (view.kind === 'full') {
    return (
      <div className="update-prompt-progress">
        <div
          className="update-prompt-bar"
          role="progressbar"
          aria-label={view.label}
          aria-valuenow={100}
        >
          <div className="update-prompt-fill" style={{ width: '100%' }} />
        </div>
      </div>
    );
  }
  if (view.kind === 'pulsing') {
    return (
      <div className="update-prompt-progress">
        <div className="update-prompt-bar" role="progressbar" aria-label={view.label}>
          <div className="update-prompt-fill update-prompt-pulse" />
        </div>
        <div className="update-prompt-figures">
          <span>{view.amount}</span>
        </div>
      </div>
    );
  }
  return (
    <div className="update-prompt-progress">
      <div
        className="update-prompt-bar"
        role="progressbar"
        aria-label={view.label}
        aria-valuenow={view.percent}
      >
        <div className="update-prompt-fill" style={{ width: `${view.percent}%` }} />
      </div>
      <div className="update-prompt-figures">
        <span>{view.percent}%</span>
        <span>{view.amount}</span>
      </div>
    </div>
  );
}

/** The update card at the bottom right; absent while there is nothing to show. */
export function UpdatePrompt({
  updates,
  currentVersion,
}: {
  readonly updates: Updates;
  readonly currentVersion: string;
}) {
  const { state } = updates;
  if (state.status === 'none') {
    return null;
  }
  const view = cardView(state, currentVersion);
  const actions: Record<PrimaryAction, () => void> = {
    install: () => void updates.install(),
    restart: () => void updates.restart(),
    reload: () => void updates.reload(),
  };
  return (
    <section className="update-prompt" role="status" aria-label={view.title}>
      <div className="update-prompt-head">
        <RoutinesIcon />
        <h2 className="update-prompt-title">{view.title}</h2>
      </div>
      <p className="update-prompt-text">{view.text}</p>
      {view.progress === null ? null : <Progress view={view.progress} />}
      <div className="update-prompt-buttons">
        {view.showLater ? (
          <button type="button" className="update-prompt-secondary" onClick={updates.dismiss}>
            Later
          </button>
        ) : null}
        <button
          type="button"
          className="update-prompt-primary"
          disabled={view.primary.disabled}
          onClick={actions[view.primary.action]}
        >
          {view.primary.label}
        </button>
      </div>
    </section>
  );
}
