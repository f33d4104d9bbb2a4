import * as RadixToast from '@radix-ui/react-toast';
import X from 'lucide-react/icons/x';
import { useSyncExternalStore } from 'react';
import { currentToasts, dismissToast, subscribeToasts } from './toast-store.ts';
import './toast.css';

/** The corner where toasts appear; announced politely, dismissed by swipe, Escape or the cross. */
export default function ToastRegion() {
  const toasts = useSyncExternalStore(subscribeToasts, currentToasts);
  return (
    <RadixToast.Provider duration={6000} label="Notifications">
      {toasts.map((toast) => (
        <RadixToast.Root
          key={toast.id}
          className="korvi-toast"
          data-tone={toast.tone}
          onOpenChange={(open) => {
            if (!open) {
              dismissToast(toast.id);
            }
          }}
        >
          <RadixToast.Title className="korvi-toast-title">{toast.title}</RadixToast.Title>
          {toast.description !== undefined && (
            <RadixToast.Description className="korvi-toast-description">
              {toast.description}
            </RadixToast.Description>
          )}
          <RadixToast.Close className="korvi-toast-close" aria-label="Dismiss">
            <X size={14} aria-hidden />
          </RadixToast.Close>
        </RadixToast.Root>
      ))}
      <RadixToast.Viewport className="korvi-toast-viewport" />
    </RadixToast.Provider>
  );
}
