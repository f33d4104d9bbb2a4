// The page's queue of toasts. Kept free of React and the toast library so that any module can
// raise a toast without pulling the region's code into the first load.

/** How a toast is coloured. */
export type ToastTone = 'neutral' | 'success' | 'danger';

/** A toast waiting in or shown by the region. */
export interface Toast {
  readonly id: number;
  readonly title: string;
  readonly description?: string;
  readonly tone: ToastTone;
}

/** What a caller gives to raise a toast. */
export interface ToastRequest {
  readonly title: string;
  readonly description?: string;
  readonly tone?: ToastTone;
}

type Listener = () => void;

let toasts: readonly Toast[] = [];
let nextId = 1;
let raisedAny = false;
const listeners = new Set<Listener>();

function publish(next: readonly Toast[]): void {
  toasts = next;
  for (const listener of listeners) {
    listener();
  }
}

/** Queues a toast and answers its id. */
export function showToast(request: ToastRequest): number {
  const id = nextId++;
  const toast: Toast = {
    id,
    title: request.title,
    tone: request.tone ?? 'neutral',
    ...(request.description === undefined ? {} : { description: request.description }),
  };
  raisedAny = true;
  publish([...toasts, toast]);
  return id;
}

/** Removes a toast, shown or not. */
export function dismissToast(id: number): void {
  publish(toasts.filter((toast) => toast.id !== id));
}

/** The toasts now queued, oldest first. */
export function currentToasts(): readonly Toast[] {
  return toasts;
}

/** Whether any toast was raised since the page loaded. */
export function anyToastRaised(): boolean {
  return raisedAny;
}

/** Calls the listener after every change; answers the function that stops it. */
export function subscribeToasts(listener: Listener): () => void {
  listeners.add(listener);
  return () => {
    listeners.delete(listener);
  };
}

/** Empties the queue; for tests. */
export function clearToasts(): void {
  publish([]);
}
