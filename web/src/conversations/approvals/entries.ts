// The approvals list as the screen reads it: entries made from the wire, the answers remembered
// while the service catches up, which entries show, and their short texts.
import type { WireApproval } from '../../lib/api/approvals.ts';
import type { InputRequest, PaymentRequest } from '../hub/records.ts';
import { paymentAmount } from './payment-text.ts';

/** How long an answered request stays hidden from polls that still list it. */
export const ANSWERED_HIDE_MS = 120_000;

/** How long a question whose expiry does not read stays open. */
export const DEFAULT_FORM_MS = 600_000;

/** A request waiting for the person. */
export interface Approval {
  /** The turn id. */
  readonly id: string;
  readonly callId: string;
  readonly agentId: string;
  readonly routineId?: string | undefined;
  readonly title: string;
  readonly app: string;
  readonly summary: string;
  readonly tool: string;
  readonly choices: readonly string[];
  /** Milliseconds since the epoch; 0 when unreadable. */
  readonly askedAt: number;
  readonly payment?: PaymentRequest | undefined;
  readonly form?: InputRequest | undefined;
}

function str(value: unknown): string {
  return typeof value === 'string' ? value : '';
}

function time(value: unknown): number | undefined {
  if (typeof value !== 'string' || value === '') {
    return undefined;
  }
  const ms = Date.parse(value);
  return Number.isNaN(ms) ? undefined : ms;
}

function payment(wire: WireApproval['payment']): PaymentRequest | undefined {
  if (wire === undefined || wire === null || typeof wire.amount !== 'number') {
    return undefined;
  }
  return {
    amount: wire.amount,
    currency: str(wire.currency),
    merchant: wire.merchant,
    url: wire.url,
    description: wire.description,
  };
}

/** An entry from the wire; `now` dates a question whose expiry does not read. */
export function toApproval(wire: WireApproval, now: number): Approval {
  const routine = str(wire.routine_id);
  const input = wire.kind === 'input' ? (wire.input ?? {}) : undefined;
  return {
    id: str(wire.turn_id),
    callId: str(wire.call_id),
    agentId: str(wire.agent_id),
    routineId: routine === '' ? undefined : routine,
    title: str(wire.name) || str(wire.tool),
    app: str(wire.server) || 'Korvi',
    summary: str(wire.summary),
    tool: str(wire.tool),
    choices: Array.isArray(wire.choices) ? wire.choices.filter((c) => typeof c === 'string') : [],
    askedAt: time(wire.asked_at) ?? 0,
    payment: payment(wire.payment),
    form:
      input === undefined
        ? undefined
        : {
            turnId: str(wire.turn_id),
            callId: str(wire.call_id),
            title: str(input.title),
            message: str(input.message) || undefined,
            fields: Array.isArray(input.fields) ? input.fields : [],
            expiresAt: time(input.expires_at) ?? now + DEFAULT_FORM_MS,
          },
  };
}

/** The conversation an entry belongs to. */
export function conversationOf(entry: Approval): string {
  return entry.routineId === undefined ? entry.agentId : `routine:${entry.routineId}`;
}

/** The key an answer is remembered by. */
export function answerKey(turnId: string, callId: string): string {
  return `${turnId}\u0000${callId}`;
}

/** Answers given, by key, to when they were given. */
export type AnsweredMemory = ReadonlyMap<string, number>;

/** The memory with an answer added at `now`, dropping answers older than the hiding time. */
export function remember(
  memory: AnsweredMemory,
  turnId: string,
  callId: string,
  now: number,
): AnsweredMemory {
  const next = new Map([...memory].filter(([, at]) => now - at < ANSWERED_HIDE_MS));
  next.set(answerKey(turnId, callId), now);
  return next;
}

/** Whether an entry is hidden because it was answered less than the hiding time ago. */
export function answeredRecently(memory: AnsweredMemory, entry: Approval, now: number): boolean {
  const at = memory.get(answerKey(entry.id, entry.callId));
  return at !== undefined && now - at < ANSWERED_HIDE_MS;
}

/**
 * The entries to show: not answered recently, of bots in the current crew, newest first.
 * `crew` undefined means the crew has not loaded yet, and nothing shows.
 */
export function visibleApprovals(
  entries: readonly Approval[],
  memory: AnsweredMemory,
  crew: ReadonlySet<string> | undefined,
  now: number,
): readonly Approval[] {
  if (crew === undefined) {
    return [];
  }
  return entries
    .filter((e) => crew.has(e.agentId) && !answeredRecently(memory, e, now))
    .sort((a, b) => b.askedAt - a.askedAt);
}

/** The app filter chips: "All" and every app name in the list, sorted. */
export function appChips(entries: readonly Approval[]): readonly string[] {
  return ['All', ...[...new Set(entries.map((e) => e.app))].sort((a, b) => a.localeCompare(b))];
}

/** How long ago something was asked: "now", then minutes, hours and days. */
export function ageText(askedAt: number, now: number): string {
  const seconds = Math.max(0, Math.floor((now - askedAt) / 1000));
  if (seconds < 60) {
    return 'now';
  }
  const minutes = Math.floor(seconds / 60);
  if (minutes < 60) {
    return `${minutes}m`;
  }
  const hours = Math.floor(minutes / 60);
  return hours < 24 ? `${hours}h` : `${Math.floor(hours / 24)}d`;
}

/** The count line of the side list. */
export function waitingText(count: number): string {
  if (count === 0) {
    return 'Nothing is waiting on you';
  }
  return `${count} ${count === 1 ? 'thing is' : 'things are'} waiting on you`;
}

/** The second line of an entry: bot, routine, and what kind of request it is. */
export function entryLine(
  entry: Approval,
  botName: string,
  routineName: string | undefined,
): string {
  const routine = entry.routineId === undefined ? '' : `${routineName ?? 'A routine'} · `;
  const what =
    entry.form !== undefined
      ? 'Question'
      : entry.payment !== undefined
        ? `${paymentAmount(entry.payment.amount, entry.payment.currency)} at ${entry.payment.merchant ?? ''}`
        : entry.app;
  return `${botName} · ${routine}${what}`;
}
