import { ApiError } from './errors.ts';

/** The sentence for failures nobody planned a sentence for. */
export const GENERIC_SENTENCE = 'Something went wrong on our side. Try again in a moment.';

const INVITE_EMAIL_SENTENCE =
  "We couldn't email the invite, so it wasn't sent. Try again in a moment.";

// Codes whose service message is written for people and is shown, tidied up.
const SERVER_MESSAGE_CODES = new Set([
  'INVALID_REQUEST',
  'FORBIDDEN',
  'NOT_FOUND',
  'CONFLICT',
  'NO_FREE_SEAT',
  'INVALID_SEATS',
  'SEATS_IN_USE',
  'SAME_PLAN',
  'CHANGE_PENDING',
  'ALREADY_SUBSCRIBED',
  'SUBSCRIPTION_NOT_ACTIVE',
  'NO_SUBSCRIPTION',
  'INDIVIDUAL_ONE_SEAT',
  'PLAN_NOT_FOR_SALE',
  'PLAN_NOT_FOR_ORGANIZATION',
  'USAGE_LIMIT_REACHED',
  'MEMBER_USAGE_LIMIT_REACHED',
  'COMPUTER_HOURS_LIMIT_REACHED',
  'ROUTINE_INTERVAL_TOO_SHORT',
  'UPLOAD_TOO_LARGE',
  'PAGE_TOO_LARGE',
  'UNKNOWN_TOP_UP_PACK',
  'TEMPLATE_HIDDEN',
  'NOT_TEMPLATE_MANAGER',
  'ACKNOWLEDGEMENT_REQUIRED',
  'ALREADY_REPORTED',
  'NO_NEWER_VERSION',
  'NO_CHANGES',
  'ALREADY_PUBLISHED',
  'SOURCE_AGENT_MISSING',
  'NOT_FROM_TEMPLATE',
  'CATEGORY_NOT_FOUND',
  'VALIDATION_ERROR',
  'TOOL_NOT_OPTIONAL',
  'INVALID_DECISION',
  'INVALID_CALL',
]);

// Codes with a fixed sentence of the client's own.
const FIXED_SENTENCES: Readonly<Record<string, string>> = {
  NETWORK: "Can't reach Korvi. Check your connection and try again.",
  BROWSER_UNAVAILABLE: "Couldn't open the page in your browser. Try again.",
  UNAUTHORIZED: 'Your session ended. Sign in again.',
  INVALID_REQUEST_BODY: 'Check the details and try again.',
  TEXT_TOO_SHORT: 'Write a little more about what the bot should do first.',
  TOO_MANY_REQUESTS:
    "You've used the AI helper a lot in the last hour. Try again later, or write it yourself.",
  AI_UNAVAILABLE: "The AI helper isn't available right now. You can still write it yourself.",
  AI_PROVIDER_ERROR: "The AI helper couldn't answer just now. Try again in a moment.",
  PLAN_REQUIRED: 'Choose a plan for this workspace first. Bots can only be hired on a paid plan.',
  PERMISSION_EXPIRED: 'That request waited too long and expired. Send your message again.',
  TEMPLATE_NOT_FOUND: "This template isn't available anymore.",
  TEMPLATE_VERSION_NOT_FOUND: "This template isn't available anymore.",
  AGENT_NOT_FOUND: "This bot isn't available anymore.",
  BILLING_DISABLED: "Plans can't be bought yet. Try again later.",
  PLAN_NOT_PRICED: "This plan isn't priced for sale yet. Pick another one or try later.",
  PAYMENT_PROVIDER_ERROR:
    "The payment service didn't answer. Nothing was charged; try again in a moment.",
};

/** A service message made into a sentence: trimmed, capitalised, with final punctuation. */
export function serverSentence(message: string): string {
  const trimmed = message.trim();
  if (trimmed === '') {
    return GENERIC_SENTENCE;
  }
  const capitalised = trimmed.charAt(0).toUpperCase() + trimmed.slice(1);
  return /[.!?]$/.test(capitalised) ? capitalised : `${capitalised}.`;
}

/** Turns any failure into the sentence shown on screen. */
export function errorMessage(error: unknown): string {
  if (!(error instanceof ApiError)) {
    return GENERIC_SENTENCE;
  }
  if (SERVER_MESSAGE_CODES.has(error.code)) {
    return serverSentence(error.message);
  }
  if (error.code === 'INTERNAL_ERROR') {
    return /invite email/i.test(error.message) ? INVITE_EMAIL_SENTENCE : GENERIC_SENTENCE;
  }
  return Object.hasOwn(FIXED_SENTENCES, error.code)
    ? (FIXED_SENTENCES[error.code] ?? GENERIC_SENTENCE)
    : GENERIC_SENTENCE;
}
