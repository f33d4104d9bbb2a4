// The records of the chat socket as they travel on the wire (snake_case, as the service sends).

/** Any frame the service sends; `type` names it and the rest depends on the type. */
export type ServerFrame = Readonly<Record<string, unknown>> & { readonly type: string };

/** A permission decision the person can give. */
export type Decision = 'allow_once' | 'always' | 'deny';

/** The person's answers to a bot's question form; absent means they cancelled. */
export interface InputResult {
  /** Field name to a trimmed text or a list of texts. */
  readonly answers: Readonly<Record<string, string | readonly string[]>>;
  /** Fields of type "secret", exactly as typed. */
  readonly secrets: Readonly<Record<string, string>>;
}

/** A chat file record as the service hands it out. */
export interface WireChatFile extends Readonly<Record<string, unknown>> {
  readonly id: string;
}

/** Options of a message. */
export interface SendOptions {
  /** Spoken in voice chat. */
  readonly voice?: boolean | undefined;
  /** Uploaded chat files to attach. */
  readonly files?: readonly WireChatFile[] | undefined;
}

/** The local error frame of an action whose token could not be had. */
export const SIGNED_OUT_FRAME: ServerFrame = {
  type: 'error',
  code: 'UNAUTHORIZED',
  message: "You're signed out.",
};
