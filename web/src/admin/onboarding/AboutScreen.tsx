import { TextField } from '../../ui/TextField.tsx';

/** The person's optional answers on screen "about"; they stay in the onboarding draft. */
export interface AboutAnswers {
  readonly heardFrom: string | undefined;
  readonly heardOther: string;
  readonly focus: readonly string[];
}

/** No answers yet. */
export const emptyAnswers: AboutAnswers = { heardFrom: undefined, heardOther: '', focus: [] };

const SOURCES = [
  'Friend or colleague',
  'Google search',
  'YouTube',
  'X (Twitter)',
  'LinkedIn',
  'Instagram',
  'Reddit',
  'Newsletter or blog',
  'Other',
];

const AREAS: readonly (readonly [string, string, string])[] = [
  ['sales', 'Outbound sales', 'Prospects and sequences'],
  ['inbox', 'Inbox', 'Triage, drafts, follow-ups'],
  ['talent', 'Recruiting', 'Sourcing and intros'],
  ['expense', 'Finance', 'Invoices and expenses'],
  ['research', 'Research', 'Briefs and market scans'],
  ['dataops', 'Operations', 'CRM and data upkeep'],
  ['support', 'Customer support', 'Answers and tickets'],
  ['personal', 'Personal tasks', 'Errands, plans, reminders'],
];

/** Screen "about": how the person heard of Korvi and what they want it to do. */
export function AboutScreen({
  answers,
  onAnswers,
}: {
  readonly answers: AboutAnswers;
  readonly onAnswers: (answers: AboutAnswers) => void;
}) {
  return (
    <>
      <h1>A little about you</h1>
      <p>So we can set Korvi up around what you do. It takes a few seconds.</p>
      <h2 id="korvi-heard">How did you hear about Korvi?</h2>
      <div className="korvi-choices" role="radiogroup" aria-labelledby="korvi-heard">
        {SOURCES.map((source) => (
          <button
            key={source}
            type="button"
            role="radio"
            aria-checked={answers.heardFrom === source}
            className="korvi-choice"
            onClick={() => {
              onAnswers({ ...answers, heardFrom: source });
            }}
          >
            {source}
          </button>
        ))}
      </div>
      {answers.heardFrom === 'Other' && (
        <TextField
          label="Where was it?"
          value={answers.heardOther}
          onValueChange={(heardOther) => {
            onAnswers({ ...answers, heardOther });
          }}
        />
      )}
      <h2 id="korvi-focus">
        What do you want Korvi to do for you? <span className="korvi-muted">Pick any</span>
      </h2>
      <div className="korvi-choices" role="group" aria-labelledby="korvi-focus">
        {AREAS.map(([id, label, detail]) => {
          const on = answers.focus.includes(id);
          return (
            <button
              key={id}
              type="button"
              aria-pressed={on}
              className="korvi-choice"
              onClick={() => {
                onAnswers({
                  ...answers,
                  focus: on ? answers.focus.filter((f) => f !== id) : [...answers.focus, id],
                });
              }}
            >
              <strong>{label}</strong>
              <small>{detail}</small>
            </button>
          );
        })}
      </div>
    </>
  );
}
