// Pictures, sound and film, drawn from a local copy of the file.
import { useEffect, useState } from 'react';

/** Lets the local copy go when the view closes. */
function useRevokeOnUnmount(url: string): void {
  useEffect(
    () => () => {
      URL.revokeObjectURL(url);
    },
    [url],
  );
}

/** An image fitted to the window; a click shows it at its real size and back. */
export function ImageView({ url, name }: { readonly url: string; readonly name: string }) {
  const [real, setReal] = useState(false);
  useRevokeOnUnmount(url);
  return (
    <button
      type="button"
      className={
        real ? 'korvi-file-preview-image korvi-file-preview-image-real' : 'korvi-file-preview-image'
      }
      aria-label={real ? 'Fit to the window' : 'Show at real size'}
      title={real ? 'Fit to the window' : 'Show at real size'}
      onClick={() => {
        setReal(!real);
      }}
    >
      <img src={url} alt={name} />
    </button>
  );
}

/** Sound or film with the platform's own controls. */
export function MediaView({
  url,
  kind,
  name,
}: {
  readonly url: string;
  readonly kind: 'audio' | 'video';
  readonly name: string;
}) {
  useRevokeOnUnmount(url);
  return kind === 'audio' ? (
    <audio className="korvi-file-preview-audio" src={url} controls aria-label={name} />
  ) : (
    <video className="korvi-file-preview-video" src={url} controls aria-label={name} />
  );
}
