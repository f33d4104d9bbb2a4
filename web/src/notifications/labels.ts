// Texts of the bell: the badge, the button's label and the time of each row.

/** The badge text: the unread count, capped at 99; nothing when there are none. */
export function badgeText(unread: number): string | undefined {
  if (unread <= 0) {
    return undefined;
  }
  return String(Math.min(unread, 99));
}

/** The bell button's accessible label. */
export function bellLabel(unread: number): string {
  return unread > 0 ? `Notifications, ${String(unread)} unread` : 'Notifications';
}

const DAY_MS = 86_400_000;

function startOfDay(at: Date): number {
  return new Date(at.getFullYear(), at.getMonth(), at.getDate()).getTime();
}

/** When a notification came: the clock time today, "Yesterday", the weekday within six days,
 * else the month and day. */
export function timeLabel(createdAt: string, now: Date = new Date()): string {
  const at = new Date(createdAt);
  if (Number.isNaN(at.getTime())) {
    return '';
  }
  const days = Math.round((startOfDay(now) - startOfDay(at)) / DAY_MS);
  if (days <= 0) {
    return at.toLocaleTimeString('en-US', { hour: 'numeric', minute: '2-digit' });
  }
  if (days === 1) {
    return 'Yesterday';
  }
  if (days <= 6) {
    return at.toLocaleDateString('en-US', { weekday: 'short' });
  }
  return at.toLocaleDateString('en-US', { month: 'short', day: 'numeric' });
}
