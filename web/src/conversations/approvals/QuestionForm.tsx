// A bot's question form, one field at a time; it cancels itself when it expires.
import {
  useEffect,
  useId,
  useMemo,
  useRef,
  useState,
  type KeyboardEvent,
  type ReactNode,
} from 'react';
import { Button } from '../../ui/Button.tsx';
import type { InputRequest } from '../hub/records.ts';
import type { InputResult } from '../../live/frames.ts';
import {
  EMPTY_DRAFT,
  expiresIn,
  missingText,
  next,
  pickOption,
  readFields,
  setOther,
  setText,
  toggleOther,
  type FormDraft,
  type FormField,
} from './form-rules.ts';
import './approvals.css';
import { setLongTimeout } from '../../lib/long-timeout.ts';

/** Props of {@link QuestionForm}. */
export interface QuestionFormProps {
  readonly request: InputRequest;
  readonly botName: string;
  /** The answers, or undefined when the person cancelled or the form expired. */
  readonly onAnswer: (result: InputResult | undefined) => void;
  readonly now?: () => number;
}

// Inputs answer what is asked, never what the browser remembers or would correct.
const PLAIN = { spellCheck: false, autoComplete: 'off', autoCorrect: 'off', autoCapitalize: 'off' };

/** A bot's question form. */
export function QuestionForm({ request, botName, onAnswer, now = Date.now }: QuestionFormProps) {
  const fields = useMemo(() => readFields(request.fields), [request.fields]);
  const [draft, setDraft] = useState<FormDraft>(EMPTY_DRAFT);
  const [step, setStep] = useState(0);
  const [marked, setMarked] = useState<number | undefined>(undefined);
  const done = useRef(false);
  const answerRef = useRef(onAnswer);
  const id = useId();

  useEffect(() => {
    answerRef.current = onAnswer;
  });

  const finish = (result: InputResult | undefined): void => {
    if (!done.current) {
      done.current = true;
      answerRef.current(result);
    }
  };

  useEffect(() => {
    const left = expiresIn(request.expiresAt, now());
    const expire = (): void => {
      if (!done.current) {
        done.current = true;
        answerRef.current(undefined);
      }
    };
    if (left <= 0) {
      expire();
      return undefined;
    }
    return setLongTimeout(expire, left);
  }, [request.expiresAt, now]);

  const field = fields[step];
  const count = fields.length;
  const last = step >= count - 1;
  const goOn = (): void => {
    const move = next(fields, draft, step);
    if (move.kind === 'send') {
      finish(move.result);
      return;
    }
    setStep(move.step);
    setMarked(move.marked);
  };
  const secret = fields.some((f) => f.kind === 'secret');
  const error = marked === step && field !== undefined ? missingText(step, count) : undefined;

  return (
    <form
      className="korvi-question"
      aria-label={`${botName} asks: ${request.title}`}
      noValidate
      onSubmit={(event) => {
        event.preventDefault();
        goOn();
      }}
    >
      <header className="korvi-question-head">
        <strong className="korvi-question-title">{request.title}</strong>
        <p>{request.message ?? `${botName} needs this from you to carry on.`}</p>
        {secret && (
          <p className="korvi-question-note">
            Passwords go straight to your computer. {botName} never sees them, and they aren&apos;t
            saved in the chat.
          </p>
        )}
      </header>
      {count > 1 && (
        <div className="korvi-question-progress">
          <span>
            {step + 1} of {count}
          </span>
          <div
            role="progressbar"
            aria-label="Questions answered"
            aria-valuemin={0}
            aria-valuemax={100}
            aria-valuenow={Math.round(((step + 1) / count) * 100)}
            className="korvi-question-bar"
          >
            <span style={{ width: `${((step + 1) / count) * 100}%` }} />
          </div>
        </div>
      )}
      {field !== undefined && (
        <FieldInput
          key={field.name}
          id={`${id}-${step}`}
          field={field}
          draft={draft}
          error={error}
          onDraft={(change) => {
            setDraft(change);
            if (marked === step) {
              setMarked(undefined);
            }
          }}
          onEnter={goOn}
        />
      )}
      <div className="korvi-chat-request-actions">
        {step > 0 && (
          <Button
            onClick={() => {
              setStep(step - 1);
              setMarked(undefined);
            }}
          >
            Back
          </Button>
        )}
        <Button
          variant="ghost"
          onClick={() => {
            finish(undefined);
          }}
        >
          Cancel
        </Button>
        <Button type="submit" variant="primary">
          {last ? 'Send' : 'Next'}
        </Button>
      </div>
    </form>
  );
}

interface FieldInputProps {
  readonly id: string;
  readonly field: FormField;
  readonly draft: FormDraft;
  readonly error: string | undefined;
  readonly onDraft: (draft: FormDraft) => void;
  readonly onEnter: () => void;
}

function FieldInput({ id, field, draft, error, onDraft, onEnter }: FieldInputProps) {
  const label = `${field.label}${field.required ? '' : ' (optional)'}`;
  const helpId = `${id}-help`;
  const help =
    error === undefined ? (
      field.hint !== undefined && (
        <p id={helpId} className="korvi-question-hint">
          {field.hint}
        </p>
      )
    ) : (
      <p id={helpId} className="korvi-question-error" role="alert">
        {error}
      </p>
    );
  const described = error !== undefined || field.hint !== undefined ? helpId : undefined;
  const value = draft.values[field.name];
  const textValue = typeof value === 'string' ? value : '';

  if (field.kind === 'choice') {
    return (
      <ChoiceInput
        id={id}
        field={field}
        label={label}
        draft={draft}
        described={described}
        onDraft={onDraft}
      >
        {help}
      </ChoiceInput>
    );
  }
  const common = {
    id,
    value: textValue,
    'aria-invalid': error !== undefined || undefined,
    'aria-describedby': described,
    ...PLAIN,
  };
  return (
    <div className="korvi-question-field">
      <label htmlFor={id}>{label}</label>
      {field.kind === 'textarea' ? (
        <textarea
          {...common}
          rows={3}
          onChange={(event) => {
            onDraft(setText(draft, field.name, event.target.value));
          }}
          onKeyDown={(event: KeyboardEvent<HTMLTextAreaElement>) => {
            if (event.key === 'Enter' && !event.shiftKey) {
              event.preventDefault();
              onEnter();
            }
          }}
        />
      ) : (
        <input
          {...common}
          type={field.kind === 'secret' ? 'password' : 'text'}
          className={field.kind === 'otp' ? 'korvi-question-otp' : undefined}
          {...(field.kind === 'otp'
            ? { inputMode: 'numeric' as const, autoComplete: 'one-time-code' }
            : {})}
          onChange={(event) => {
            onDraft(setText(draft, field.name, event.target.value));
          }}
        />
      )}
      {help}
    </div>
  );
}

interface ChoiceInputProps {
  readonly id: string;
  readonly field: FormField;
  readonly label: string;
  readonly draft: FormDraft;
  readonly described: string | undefined;
  readonly onDraft: (draft: FormDraft) => void;
  readonly children: ReactNode;
}

function ChoiceInput({ id, field, label, draft, described, onDraft, children }: ChoiceInputProps) {
  const value = draft.values[field.name];
  const picked = Array.isArray(value) ? value : typeof value === 'string' ? [value] : [];
  const own = draft.other[field.name];
  const role = field.multiple ? 'checkbox' : 'radio';
  return (
    <div className="korvi-question-field">
      <span id={`${id}-label`}>{label}</span>
      <div
        role={field.multiple ? 'group' : 'radiogroup'}
        aria-labelledby={`${id}-label`}
        aria-describedby={described}
        className="korvi-question-chips"
      >
        {field.options.map((option) => (
          <button
            key={option}
            type="button"
            role={role}
            aria-checked={picked.includes(option)}
            className="korvi-question-chip"
            onClick={() => {
              onDraft(pickOption(draft, field, option));
            }}
          >
            {option}
          </button>
        ))}
        <button
          type="button"
          role={role}
          aria-checked={own !== undefined}
          className="korvi-question-chip"
          onClick={() => {
            onDraft(toggleOther(draft, field));
          }}
        >
          Other…
        </button>
      </div>
      {own !== undefined && (
        <input
          type="text"
          value={own}
          placeholder="Write your answer"
          aria-label={`${field.label}: your own answer`}
          {...PLAIN}
          onChange={(event) => {
            onDraft(setOther(draft, field.name, event.target.value));
          }}
        />
      )}
      {children}
    </div>
  );
}
