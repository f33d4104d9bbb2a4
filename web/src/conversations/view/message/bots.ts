// The bots a message names, as the view needs them to draw faces.
import { colorReference } from '../../../faces/look.ts';

/** A bot with what its face needs; crew records fit as they are. */
export interface MessageBot {
  readonly id: string;
  readonly name: string;
  /** The look code. */
  readonly icon?: string | undefined;
}

/** The face colour of a bot found by id in the crew, else of `fallback`, else the default look. */
export function faceColorOf(
  id: string | undefined,
  crew: readonly MessageBot[] | undefined,
  fallback?: MessageBot,
): string {
  const found = id === undefined ? undefined : crew?.find((bot) => bot.id === id);
  return colorReference((found ?? fallback)?.icon);
}

/** Hour and two-digit minute in the device's locale. */
export const timeText = (at: number): string =>
  new Date(at).toLocaleTimeString([], { hour: 'numeric', minute: '2-digit' });
