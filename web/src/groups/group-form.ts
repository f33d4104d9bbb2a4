// The create dialog's checks and the lead it sends, apart from the dialog so they are tested alone.
/** The longest group name, counted after trimming. */
export const MAX_GROUP_NAME = 80;

/** The first problem of the form, in the order the dialog checks them, or nothing. */
export function groupFormProblem(name: string, botIds: readonly string[]): string | undefined {
  const trimmed = name.trim();
  if (trimmed === '') {
    return 'Give the group a name.';
  }
  if (trimmed.length > MAX_GROUP_NAME) {
    return 'Keep the name to 80 characters.';
  }
  if (botIds.length < 2) {
    return 'Pick at least two bots.';
  }
  if (botIds.length > 10) {
    return 'A group can have at most ten bots.';
  }
  return undefined;
}

/**
 * The lead sent with a new group: the chosen one when it is among the picked bots, else the first
 * picked bot. The same in AUTO mode, where the lead breaks ties.
 */
export function leadToSend(botIds: readonly string[], chosen: string | undefined): string {
  return chosen !== undefined && botIds.includes(chosen) ? chosen : (botIds[0] ?? '');
}
