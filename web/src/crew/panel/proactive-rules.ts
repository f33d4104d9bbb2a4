// The proactive settings as the page sends them.
import type { WireProactive } from '../../lib/api/proactive.ts';

/** Watch keys in their canonical order, with labels and hints. */
export const WATCH = [
  { key: 'calendar', label: 'Calendar', hint: 'Through its connected calendar app, read only' },
  { key: 'email', label: 'Email', hint: 'Through its connected mail app, read only' },
  { key: 'deadlines', label: 'Deadlines', hint: 'Dates in your routines and what you told it' },
  { key: 'routines', label: 'Routines', hint: 'Runs that failed or wait on you' },
] as const;

/** Proactive settings from the service. */
export type Proactive = WireProactive;

/** The body of a change: watch keys in canonical order, the cap clamped, the time zone if known. */
export function proactiveBody(
  p: Pick<Proactive, 'enabled' | 'watch' | 'daily_cap'>,
  timezone: string | undefined,
): Record<string, unknown> {
  const body: Record<string, unknown> = {
    enabled: p.enabled,
    watch: WATCH.map((w) => w.key).filter((k) => p.watch.includes(k)),
    daily_cap: Math.min(10, Math.max(1, Math.round(p.daily_cap))),
  };
  if (timezone !== undefined && timezone !== '') {
    body.timezone = timezone;
  }
  return body;
}

/** "{n} time" or "{n} times". */
export function timesLabel(n: number): string {
  return `${n} ${n === 1 ? 'time' : 'times'}`;
}
