// Copies a chart's data as tab-separated text.
import { useEffect, useState } from 'react';
import { Button } from '../../../ui/Button.tsx';

const COPIED_FOR_MS = 1600;

/** A "Copy" button that reads "Copied" for a moment after a successful copy. */
export function ChartCopyButton({ text }: { readonly text: string }) {
  const [copied, setCopied] = useState(false);
  useEffect(() => {
    if (!copied) {
      return undefined;
    }
    const timer = window.setTimeout(() => {
      setCopied(false);
    }, COPIED_FOR_MS);
    return () => {
      window.clearTimeout(timer);
    };
  }, [copied]);
  const copy = (): void => {
    navigator.clipboard.writeText(text).then(
      () => {
        setCopied(true);
      },
      // A refused clipboard leaves the label as it was: there is nothing the person can fix here.
      () => undefined,
    );
  };
  return (
    <Button variant="ghost" className="korvi-chart-action" onClick={copy}>
      {copied ? 'Copied' : 'Copy'}
    </Button>
  );
}
