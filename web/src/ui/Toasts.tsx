import { lazy, Suspense, useSyncExternalStore } from 'react';
import { anyToastRaised, subscribeToasts } from './toast-store.ts';

const ToastRegion = lazy(() => import('./ToastRegion.tsx'));

/** Mounts the toast region once the first toast is raised, so its code loads only then. */
export function Toasts() {
  const wanted = useSyncExternalStore(subscribeToasts, anyToastRaised);
  if (!wanted) {
    return null;
  }
  return (
    <Suspense fallback={null}>
      <ToastRegion />
    </Suspense>
  );
}
