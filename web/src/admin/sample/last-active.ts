// How long ago a device was last active.
import { shortDate } from '../format.ts';

const MINUTE = 60_000;

/**
 * "Active now", "{n} minutes ago", "{n} hours ago" (whole hours) or the date in short form. Hours
 * are shown for the first two days, so a device seen 26 hours ago reads "26 hours ago" and one seen
 * two days ago its date.
 */
export function lastActiveText(lastActiveAt: string, now: Date): string {
  const minutes = (now.getTime() - new Date(lastActiveAt).getTime()) / MINUTE;
  if (Number.isNaN(minutes)) {
    return '';
  }
  if (minutes < 5) {
    return 'Active now';
  }
  if (minutes < 60) {
    return `${Math.floor(minutes)} minutes ago`;
  }
  if (minutes < 2 * 1440) {
    return `${Math.floor(minutes / 60)} hours ago`;
  }
  return shortDate(lastActiveAt);
}
