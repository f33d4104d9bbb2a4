// The last guard of the page: whatever fails below it, the page keeps a root and a way back.
import { useState, type ReactNode } from 'react';
import { Button } from './Button.tsx';
import { FailSafe } from './FailSafe.tsx';
import './notice.css';

/** Draws the page, or a sentence with "Try again" if drawing it failed. */
export function PageFailSafe({ children }: { readonly children: ReactNode }) {
  const [attempt, setAttempt] = useState(0);
  const fallback = (
    <main className="korvi-page-failed" role="alert">
      <p>Something went wrong on our side. Try again in a moment.</p>
      <Button
        variant="primary"
        onClick={() => {
          setAttempt((n) => n + 1);
        }}
      >
        Try again
      </Button>
    </main>
  );
  return (
    <FailSafe resetKey={attempt} fallback={fallback}>
      {children}
    </FailSafe>
  );
}
