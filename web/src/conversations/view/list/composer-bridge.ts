// How the conversation view hands text to the composer: quoting a passage or taking a message
// back for editing. A tiny store, so neither side imports the other.

/** What the composer is asked to do. */
export type ComposerRequest =
  | { readonly kind: 'quote'; readonly text: string; readonly label?: string | undefined }
  | { readonly kind: 'edit'; readonly messageId: string; readonly text: string };

type Listener = (request: ComposerRequest) => void;

const listeners = new Set<Listener>();

/** Calls `listener` with every request; returns the function that stops it. */
export function subscribeComposer(listener: Listener): () => void {
  listeners.add(listener);
  return () => {
    listeners.delete(listener);
  };
}

function emit(request: ComposerRequest): void {
  for (const listener of listeners) {
    listener(request);
  }
}

/** Quotes `text` into the composer, optionally under a label ("Asking about this part of …"). */
export function quoteIntoComposer(text: string, label?: string): void {
  emit({ kind: 'quote', text, label });
}

/** Puts one of the person's messages back into the composer for editing. */
export function editInComposer(messageId: string, text: string): void {
  emit({ kind: 'edit', messageId, text });
}
