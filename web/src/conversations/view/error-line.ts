// The sentence shown under a conversation for its error.

/** What a reply that the model gave up on is shown as. */
export const MODEL_BUSY_SENTENCE =
  "The model didn't finish its answer. It may be busy; try again in a moment.";

/** The error text as the person reads it. */
export function errorSentence(error: string): string {
  return /could not answer right now/i.test(error) ? MODEL_BUSY_SENTENCE : error;
}
