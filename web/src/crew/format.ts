// Times and dates as the crew screens show them (US English).

const DAY = 86_400_000;

function startOfDay(t: number): number {
  const d = new Date(t);
  d.setHours(0, 0, 0, 0);
  return d.getTime();
}

/** A clock time today, "Yesterday", a weekday within six days, else month and day. */
export function crewTime(at: number, now: number = Date.now()): string {
  const days = Math.round((startOfDay(now) - startOfDay(at)) / DAY);
  if (days <= 0) {
    return new Date(at).toLocaleTimeString('en-US', { hour: 'numeric', minute: '2-digit' });
  }
  if (days === 1) {
    return 'Yesterday';
  }
  if (days <= 6) {
    return new Date(at).toLocaleDateString('en-US', { weekday: 'long' });
  }
  return new Date(at).toLocaleDateString('en-US', { month: 'short', day: 'numeric' });
}

/** A date as abbreviated month, day and four-digit year. */
export function longDate(iso: string): string {
  return new Date(iso).toLocaleDateString('en-US', {
    month: 'short',
    day: 'numeric',
    year: 'numeric',
  });
}
