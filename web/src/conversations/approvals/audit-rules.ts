// What an audit event says on screen: its title, action, app, bot, time, outcome and steps, and
// how pages of events add up.
import type { WireAuditEvent, WireAuditPage } from '../../lib/api/audit.ts';

/** A decision's label and the status tone it is drawn in. */
export interface DecisionLook {
  readonly label: string;
  readonly tone: 'neutral' | 'working' | 'needs-you' | 'stuck';
}

const DECISIONS: Readonly<Record<string, DecisionLook>> = {
  allowed: { label: 'Allowed', tone: 'neutral' },
  approved: { label: 'Approved', tone: 'working' },
  waiting: { label: 'Waiting', tone: 'needs-you' },
  denied: { label: 'Denied', tone: 'stuck' },
  blocked: { label: 'Blocked', tone: 'stuck' },
  granted: { label: 'Always allowed', tone: 'needs-you' },
  revoked: { label: 'Allow removed', tone: 'neutral' },
};

/** The label and tone of a decision; an unknown one reads as itself in the neutral tone. */
export function decisionLook(decision: string): DecisionLook {
  return DECISIONS[decision] ?? { label: decision, tone: 'neutral' };
}

const MCP = 'mcp__';

function given(value: string | null | undefined): string | undefined {
  return typeof value === 'string' && value !== '' ? value : undefined;
}

/** A tool id made readable: "mcp__gmail__send_email" reads "Send email". */
export function readableTool(id: string): string {
  const rest = id.startsWith(MCP) ? id.slice(MCP.length).split('__').slice(1).join(' ') : id;
  const spaced = rest.replace(/[_-]+/g, ' ').trim();
  return spaced === '' ? id : spaced.charAt(0).toUpperCase() + spaced.slice(1);
}

/** Whether an event concerns a whole app rather than one tool. */
export function wholeApp(event: WireAuditEvent): boolean {
  return event.kind === 'permission' && event.scope_type === 'MCP_SERVER';
}

/** The tool's title. */
export function toolTitle(event: WireAuditEvent): string {
  return given(event.tool_name) ?? readableTool(event.tool ?? '');
}

/** What the bot did, or what was allowed or taken back. */
export function actionText(event: WireAuditEvent): string {
  const title = toolTitle(event);
  const subject = wholeApp(event) ? (event.tool ?? '') : title;
  if (event.decision === 'granted') {
    return `Always allow ${subject}`;
  }
  if (event.decision === 'revoked') {
    return `Stop always allowing ${subject}`;
  }
  return title;
}

/** The app the event belongs to. */
export function appText(event: WireAuditEvent): string {
  const server = given(event.server);
  if (server !== undefined) {
    return server;
  }
  const tool = event.tool ?? '';
  if (wholeApp(event) && tool !== '') {
    return tool;
  }
  if (tool.startsWith(MCP)) {
    const app = tool.slice(MCP.length).split('__')[0];
    if (app !== undefined && app !== '') {
      return app;
    }
  }
  return 'Built-in';
}

/** The bot's name, for a bot that may have been removed. */
export function botText(event: WireAuditEvent): string {
  return given(event.agent_name) ?? 'Removed bot';
}

/** Whether the event shows under "Asked, denied or blocked". */
export function isFlagged(event: WireAuditEvent): boolean {
  return event.decision !== 'allowed';
}

function parse(value: string | null | undefined): number | undefined {
  if (value === undefined || value === null || value === '') {
    return undefined;
  }
  const ms = Date.parse(value);
  return Number.isNaN(ms) ? undefined : ms;
}

const WEEKDAYS = ['Sun', 'Mon', 'Tue', 'Wed', 'Thu', 'Fri', 'Sat'];
const MONTHS = ['Jan', 'Feb', 'Mar', 'Apr', 'May', 'Jun', 'Jul', 'Aug', 'Sep', 'Oct', 'Nov', 'Dec'];

/** The time of day, "3:07 PM". */
export function clockText(at: Date): string {
  const hours = at.getHours();
  const minutes = String(at.getMinutes()).padStart(2, '0');
  return `${hours % 12 === 0 ? 12 : hours % 12}:${minutes} ${hours < 12 ? 'AM' : 'PM'}`;
}

/** A time: today as the time, within six days with the weekday, else with month and day. */
export function whenText(ms: number, now: number): string {
  const at = new Date(ms);
  const today = new Date(now);
  today.setHours(0, 0, 0, 0);
  const clock = clockText(at);
  if (ms >= today.getTime()) {
    return clock;
  }
  const weekAgo = new Date(today);
  weekAgo.setDate(today.getDate() - 6);
  if (ms >= weekAgo.getTime()) {
    return `${WEEKDAYS[at.getDay()] ?? ''} ${clock}`;
  }
  return `${MONTHS[at.getMonth()] ?? ''} ${at.getDate()}, ${clock}`;
}

/** When the event happened: asked for a waiting one, else created; undefined when unreadable. */
export function eventTime(event: WireAuditEvent): number | undefined {
  return parse(event.decision === 'waiting' ? event.asked_at : event.created_at);
}

/** A duration: milliseconds under a second, else seconds (one decimal under ten). */
export function durationText(ms: number): string {
  if (ms < 1000) {
    return `${Math.max(0, Math.round(ms))} ms`;
  }
  return ms < 10_000 ? `${(ms / 1000).toFixed(1)}s` : `${Math.round(ms / 1000)}s`;
}

/** How the tool run ended. */
export function outcomeText(event: WireAuditEvent): string {
  const d = durationText(event.duration_ms ?? 0);
  if (event.status === 'ERROR') {
    return `Ran, but failed after ${d}`;
  }
  if (event.status === 'TIMED_OUT') {
    return `Took too long and was stopped after ${d}`;
  }
  return `Done in ${d}`;
}

/** The story of an event, one line a step. */
export function eventSteps(event: WireAuditEvent, now: number): readonly string[] {
  const who = given(event.user_name) ?? 'Someone';
  const at = (value: string | null | undefined): string => {
    const ms = parse(value);
    return ms === undefined ? '' : ` at ${whenText(ms, now)}`;
  };
  const asked = `Asked ${who}${at(event.asked_at)}`;
  const summary = given(event.summary) ?? '';
  switch (event.decision) {
    case 'waiting':
      return [asked, ...(summary === '' ? [] : [`Wants to: ${summary}`]), 'Waiting for an answer'];
    case 'approved':
      return [
        asked,
        `For: ${summary}`,
        `Approved by ${who}${at(event.answered_at)}`,
        // A question answered, or a tool allowed that never started, has no run to tell of.
        ...(typeof event.duration_ms === 'number' ? [outcomeText(event)] : []),
      ];
    case 'denied':
      return [asked, `For: ${summary}`, `Denied by ${who}${at(event.answered_at)}`, "Didn't run"];
    case 'blocked':
      return ["This bot doesn't have this tool", 'Blocked automatically, nothing ran'];
    case 'granted':
      return [
        `${who} let ${given(event.agent_name) ?? 'the bot'} use this without asking`,
        event.source === 'CHAT' ? 'Answered “Always” in a chat' : "From the bot's settings",
      ];
    case 'revoked':
      return [`${who} took back “always allow”`, 'The bot asks again next time'];
    default:
      return [`Ran for ${who} without asking`, outcomeText(event)];
  }
}

/** "What it ran with": one line per argument that has a value. */
export function inputLines(event: WireAuditEvent): readonly string[] {
  const input = event.input;
  if (input === undefined || input === null || typeof input !== 'object') {
    return [];
  }
  return Object.entries(input)
    .filter(([, value]) => value !== null && value !== undefined && value !== '')
    .map(([key, value]) => `${key}: ${typeof value === 'string' ? value : JSON.stringify(value)}`);
}

/** The events of the first page (waiting ones first) and older pages, each id once. */
export function auditEntries(
  first: WireAuditPage | undefined,
  older: readonly WireAuditPage[],
): readonly WireAuditEvent[] {
  const seen = new Set<string>();
  const out: WireAuditEvent[] = [];
  const pages = first === undefined ? older : [first, ...older];
  for (const page of pages) {
    for (const event of [...(page === first ? (page.waiting ?? []) : []), ...(page.events ?? [])]) {
      if (!seen.has(event.id)) {
        seen.add(event.id);
        out.push(event);
      }
    }
  }
  return out;
}

/** How many settled events have been loaded: the first page's and every older page's. */
export function loadedCount(
  first: WireAuditPage | undefined,
  older: readonly WireAuditPage[],
): number {
  return [...(first === undefined ? [] : [first]), ...older].reduce(
    (sum, page) => sum + (page.events ?? []).length,
    0,
  );
}

/** The offset of the next older page, or undefined when every event is loaded. */
export function olderOffset(
  first: WireAuditPage | undefined,
  older: readonly WireAuditPage[],
): number | undefined {
  // A page that came back empty means the log shrank meanwhile: there is nothing older to ask for.
  if (first === undefined || (older.at(-1)?.events ?? [null]).length === 0) {
    return undefined;
  }
  const loaded = loadedCount(first, older);
  return loaded < (first.total ?? 0) ? loaded : undefined;
}
