// When the message list keeps the newest message in sight, and what the way back is called.

/** How close to the bottom, in pixels, still counts as reading the newest message. */
export const FOLLOW_DISTANCE = 80;

/** Where a scrolling box stands. */
export interface ScrollBox {
  readonly scrollTop: number;
  readonly scrollHeight: number;
  readonly clientHeight: number;
}

/** Whether the person is close enough to the bottom for new content to keep it in sight. */
export function nearBottom(box: ScrollBox): boolean {
  return box.scrollHeight - box.scrollTop - box.clientHeight <= FOLLOW_DISTANCE;
}

/** The jump button's text: a reply still arriving is news, anything else is just the latest. */
export function jumpLabel(streaming: boolean): string {
  return streaming ? 'New reply' : 'Latest';
}
