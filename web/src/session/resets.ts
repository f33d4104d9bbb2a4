// Whatever holds one person's live state (the socket clients) registers here to be reset when
// a different person may be about to sign in.

const resetters = new Set<() => void>();

/** Registers a reset to run on every fresh sign-in and every end of a session. */
export function onSessionReset(reset: () => void): () => void {
  resetters.add(reset);
  return () => {
    resetters.delete(reset);
  };
}

/** Runs every registered reset; one that throws does not stop the others. */
export function runSessionResets(): void {
  for (const reset of [...resetters]) {
    try {
      reset();
    } catch (error) {
      console.error('[session] a reset failed:', error);
    }
  }
}
