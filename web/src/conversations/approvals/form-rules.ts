// The rules of a bot's question form, free of the page: how picks change a draft, what each field
// answers, when a step may go on, and what is sent.
import type { InputField } from '../hub/records.ts';
import type { InputResult } from '../../live/frames.ts';

/** How a field is asked. */
export type FieldKind = 'textarea' | 'choice' | 'secret' | 'otp' | 'text';

/** A form field read from what the service sent. */
export interface FormField {
  readonly name: string;
  readonly label: string;
  readonly kind: FieldKind;
  readonly required: boolean;
  readonly hint?: string | undefined;
  readonly options: readonly string[];
  readonly multiple: boolean;
}

/** The person's answers so far. */
export interface FormDraft {
  /** Field name to its text, or to the picked options of a choice field. */
  readonly values: Readonly<Record<string, string | readonly string[]>>;
  /** Field name to the person's own answer of a choice field, present while "Other…" is picked. */
  readonly other: Readonly<Record<string, string>>;
}

/** A draft with nothing answered. */
export const EMPTY_DRAFT: FormDraft = { values: {}, other: {} };

const KINDS: readonly FieldKind[] = ['textarea', 'choice', 'secret', 'otp'];

function text(value: unknown): string | undefined {
  return typeof value === 'string' && value !== '' ? value : undefined;
}

/** The fields of a form as the page shows them; nameless fields get a name by position. */
export function readFields(fields: readonly InputField[]): readonly FormField[] {
  return fields.map((field, index) => {
    const name = text(field.name) ?? `field-${index}`;
    const kind = KINDS.find((k) => k === field.type) ?? 'text';
    const options = Array.isArray(field.options)
      ? field.options
          .filter((o): o is string | number => typeof o === 'string' || typeof o === 'number')
          .map(String)
      : [];
    return {
      name,
      label: text(field.label) ?? name,
      kind,
      required: field.required === true,
      hint: text(field.hint),
      options,
      multiple: field.multiple === true,
    };
  });
}

function without<T>(record: Readonly<Record<string, T>>, name: string): Record<string, T> {
  return Object.fromEntries(Object.entries(record).filter(([key]) => key !== name));
}

function picked(draft: FormDraft, name: string): readonly string[] {
  const value = draft.values[name];
  if (value === undefined) {
    return [];
  }
  return typeof value === 'string' ? [value] : value;
}

/** Picks an option: a single choice selects only it (again clears it), a multiple one toggles. */
export function pickOption(draft: FormDraft, field: FormField, option: string): FormDraft {
  if (field.multiple) {
    const now = picked(draft, field.name);
    const next = now.includes(option) ? now.filter((o) => o !== option) : [...now, option];
    return { ...draft, values: { ...draft.values, [field.name]: next } };
  }
  const values =
    draft.values[field.name] === option
      ? without(draft.values, field.name)
      : { ...draft.values, [field.name]: option };
  return { values, other: without(draft.other, field.name) };
}

/** Picks or drops "Other…"; on a single-choice field it clears the picked option. */
export function toggleOther(draft: FormDraft, field: FormField): FormDraft {
  const other =
    field.name in draft.other
      ? without(draft.other, field.name)
      : { ...draft.other, [field.name]: '' };
  const values = field.multiple ? draft.values : without(draft.values, field.name);
  return { values, other };
}

/** Sets a text field's text. */
export function setText(draft: FormDraft, name: string, value: string): FormDraft {
  return { ...draft, values: { ...draft.values, [name]: value } };
}

/** Sets the own answer of a choice field. */
export function setOther(draft: FormDraft, name: string, value: string): FormDraft {
  return { ...draft, other: { ...draft.other, [name]: value } };
}

/** What a field answers now, or undefined for no answer. */
export function fieldAnswer(
  field: FormField,
  draft: FormDraft,
): string | readonly string[] | undefined {
  if (field.kind === 'choice') {
    const own = draft.other[field.name];
    const ownText = own?.trim() ?? '';
    if (field.multiple) {
      const list = picked(draft, field.name);
      const all = ownText !== '' && !list.includes(ownText) ? [...list, ownText] : list;
      return all.length === 0 ? undefined : all;
    }
    if (own !== undefined) {
      return ownText === '' ? undefined : ownText;
    }
    return picked(draft, field.name)[0];
  }
  const value = draft.values[field.name];
  return typeof value === 'string' && value !== '' ? value : undefined;
}

/** Whether a required field still lacks an answer (an empty list or a blank text). */
export function isMissing(field: FormField, draft: FormDraft): boolean {
  if (!field.required) {
    return false;
  }
  const answer = fieldAnswer(field, draft);
  return answer === undefined || (typeof answer === 'string' ? answer.trim() === '' : false);
}

/** The sentence that marks a missing field. */
export function missingText(index: number, count: number): string {
  return index === count - 1 ? 'Fill this in to send.' : 'Fill this in to go on.';
}

/** Where "Next" leads: another step (with the field it marks, if any), or sending. */
export type NextMove =
  | { readonly kind: 'step'; readonly step: number; readonly marked?: number }
  | { readonly kind: 'send'; readonly result: InputResult };

/** "Next" on step `step`: mark a missing field, show the next one, or send the answers. */
export function next(fields: readonly FormField[], draft: FormDraft, step: number): NextMove {
  const field = fields[step];
  if (field !== undefined && isMissing(field, draft)) {
    return { kind: 'step', step, marked: step };
  }
  if (step < fields.length - 1) {
    return { kind: 'step', step: step + 1 };
  }
  const first = fields.findIndex((f) => isMissing(f, draft));
  if (first >= 0) {
    return { kind: 'step', step: first, marked: first };
  }
  return { kind: 'send', result: formResult(fields, draft) };
}

/**
 * What is sent: secrets exactly as typed (only when not empty), lists as they are, other texts
 * trimmed and only when something is left.
 */
export function formResult(fields: readonly FormField[], draft: FormDraft): InputResult {
  const answers: Record<string, string | readonly string[]> = {};
  const secrets: Record<string, string> = {};
  for (const field of fields) {
    const answer = fieldAnswer(field, draft);
    if (answer === undefined) {
      continue;
    }
    if (field.kind === 'secret' && typeof answer === 'string') {
      secrets[field.name] = answer;
    } else if (typeof answer !== 'string') {
      answers[field.name] = answer;
    } else if (answer.trim() !== '') {
      answers[field.name] = answer.trim();
    }
  }
  return { answers, secrets };
}

/** Milliseconds until the form expires; 0 or less means it already has. */
export function expiresIn(expiresAt: number, now: number): number {
  return Number.isFinite(expiresAt) ? expiresAt - now : 0;
}
