// A bot's open permission request and question form, answered with plain buttons and fields.
import { useState, type SyntheticEvent } from 'react';
import { Button } from '../../ui/Button.tsx';
import type { InputRequest, PermissionRequest } from '../hub/records.ts';
import type { Decision, InputResult } from '../socket/frames.ts';

const DECISIONS: readonly { readonly decision: Decision; readonly label: string }[] = [
  { decision: 'allow_once', label: 'Allow once' },
  { decision: 'always', label: 'Always allow' },
  { decision: 'deny', label: 'Deny' },
];

function money(amount: number, currency: string): string {
  try {
    return new Intl.NumberFormat('en-US', { style: 'currency', currency }).format(amount);
  } catch {
    return `${amount} ${currency}`;
  }
}

/** The buttons that answer a permission request. */
export function PermissionPanel({
  request,
  onAnswer,
}: {
  readonly request: PermissionRequest;
  readonly onAnswer: (decision: Decision) => void;
}) {
  const offered = DECISIONS.filter(
    (d) => request.choices.length === 0 || request.choices.includes(d.decision),
  );
  const payment = request.payment;
  return (
    <div role="group" aria-label="Permission request" className="korvi-chat-request">
      <p>
        {payment === undefined
          ? `${request.name || request.tool} needs your permission.`
          : `Pay ${money(payment.amount, payment.currency)}${payment.merchant === undefined ? '' : ` to ${payment.merchant}`}?`}
      </p>
      {request.summary !== undefined && request.summary !== '' && <p>{request.summary}</p>}
      {payment?.description !== undefined && <p>{payment.description}</p>}
      <div className="korvi-chat-request-actions">
        {offered.map(({ decision, label }) => (
          <Button
            key={decision}
            variant={decision === 'deny' ? 'secondary' : 'primary'}
            onClick={() => {
              onAnswer(decision);
            }}
          >
            {label}
          </Button>
        ))}
      </div>
    </div>
  );
}

function fieldName(field: InputRequest['fields'][number], index: number): string {
  return typeof field.name === 'string' && field.name !== '' ? field.name : `field-${index}`;
}

/** A bot's question form; secrets are sent as typed, other answers trimmed. */
export function InputPanel({
  request,
  onAnswer,
}: {
  readonly request: InputRequest;
  readonly onAnswer: (result: InputResult | undefined) => void;
}) {
  const [values, setValues] = useState<Readonly<Record<string, string>>>({});
  const submit = (event: SyntheticEvent) => {
    event.preventDefault();
    const answers: Record<string, string> = {};
    const secrets: Record<string, string> = {};
    request.fields.forEach((field, index) => {
      const name = fieldName(field, index);
      const value = values[name] ?? '';
      if (field.type === 'secret') {
        secrets[name] = value;
      } else {
        answers[name] = value.trim();
      }
    });
    onAnswer({ answers, secrets });
  };
  return (
    <form aria-label={request.title || 'Question'} className="korvi-chat-request" onSubmit={submit}>
      <p>
        <strong>{request.title}</strong>
      </p>
      {request.message !== undefined && <p>{request.message}</p>}
      {request.fields.map((field, index) => {
        const name = fieldName(field, index);
        const label = typeof field.label === 'string' && field.label !== '' ? field.label : name;
        const choices = Array.isArray(field.options)
          ? field.options.filter((option): option is string => typeof option === 'string')
          : undefined;
        return (
          <label key={name} className="korvi-chat-field">
            <span>{label}</span>
            {choices === undefined ? (
              <input
                type={field.type === 'secret' ? 'password' : 'text'}
                value={values[name] ?? ''}
                autoComplete="off"
                onChange={(event) => {
                  setValues((old) => ({ ...old, [name]: event.target.value }));
                }}
              />
            ) : (
              <select
                value={values[name] ?? ''}
                onChange={(event) => {
                  setValues((old) => ({ ...old, [name]: event.target.value }));
                }}
              >
                <option value="">Choose…</option>
                {choices.map((choice) => (
                  <option key={choice} value={choice}>
                    {choice}
                  </option>
                ))}
              </select>
            )}
          </label>
        );
      })}
      <div className="korvi-chat-request-actions">
        <Button type="submit" variant="primary">
          Send answers
        </Button>
        <Button
          onClick={() => {
            onAnswer(undefined);
          }}
        >
          Cancel
        </Button>
      </div>
    </form>
  );
}
