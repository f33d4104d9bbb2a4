// New notifications while the window has focus, as toasts at the bottom right; the rest go to
// the desktop or straight to read, and the chat on screen reads its bot's notifications.
import X from 'lucide-react/icons/x';
import { useCallback, useEffect, useRef, useState } from 'react';
import { notificationsApi } from '../lib/api/notifications.ts';
import { showDesktopNotification } from './desktop.ts';
import { KindIcon } from './kind-style.tsx';
import type { NotificationFeed, NotificationsApi } from './notification-store.ts';
import { botOf, type WireNotification } from './records.ts';
import { routeNotification } from './routing.ts';
import { dropToast, pushToast, TOAST_MS } from './toast-stack.ts';
import { useNotificationList } from './use-notification-list.ts';
import { NO_MOVES, useOpenNotification, type OpenMoves } from './use-open-notification.ts';
import '../ui/toast.css';
import './notifications.css';

/** Props of {@link NotificationToasts}. */
export interface NotificationToastsProps {
  readonly userId: string;
  readonly workspaceId: string;
  /** The bot whose chat is on screen, if any. */
  readonly chatOnScreen: string | undefined;
  readonly onWorkspaceSettings: () => void;
  /** The moves of the screen the toasts sit on, made when a notification is opened. */
  readonly moves?: OpenMoves;
  readonly api?: NotificationsApi;
  readonly feed?: NotificationFeed;
  /** Whether the window has focus; the document's own answer by default. */
  readonly focused?: () => boolean;
  /** Shows a desktop notification; the shell's or the browser's by default. */
  readonly desktop?: (title: string, body: string) => void;
}

const documentFocused = (): boolean => document.hasFocus();
const desktopNotification = (title: string, body: string): void => {
  void showDesktopNotification(title, body);
};

/** The notification toasts of the workspace screen. */
export function NotificationToasts({
  userId,
  workspaceId,
  chatOnScreen,
  onWorkspaceSettings,
  moves = NO_MOVES,
  api = notificationsApi,
  feed,
  focused = documentFocused,
  desktop = desktopNotification,
}: NotificationToastsProps) {
  const [toasts, setToasts] = useState<readonly WireNotification[]>([]);
  const timers = useRef(new Map<string, ReturnType<typeof setTimeout>>());

  const dismiss = useCallback((id: string) => {
    const timer = timers.current.get(id);
    if (timer !== undefined) {
      clearTimeout(timer);
      timers.current.delete(id);
    }
    setToasts((stack) => dropToast(stack, id));
  }, []);

  const show = useCallback(
    (n: WireNotification) => {
      const held = timers.current.get(n.id);
      if (held !== undefined) {
        clearTimeout(held);
      }
      timers.current.set(
        n.id,
        setTimeout(() => {
          dismiss(n.id);
        }, TOAST_MS),
      );
      setToasts((stack) => pushToast(stack, n));
    },
    [dismiss],
  );

  useEffect(() => {
    const running = timers.current;
    return () => {
      for (const timer of running.values()) {
        clearTimeout(timer);
      }
      running.clear();
    };
  }, []);

  // Read inside the arrival callback, which the list keeps from its first render.
  const onScreen = useRef(chatOnScreen);
  const markSeen = useRef<(id: string) => void>(() => undefined);

  const list = useNotificationList(
    api,
    userId,
    (n) => {
      const route = routeNotification(n, focused(), onScreen.current);
      if (route.toast) {
        show(n);
      }
      if (route.system) {
        desktop(n.title, n.body ?? '');
      }
      if (route.seen) {
        markSeen.current(n.id);
      }
    },
    feed,
  );
  const { notifications, markRead } = list;
  useEffect(() => {
    onScreen.current = chatOnScreen;
    markSeen.current = markRead;
  });

  // The chat on screen reads its bot's notifications, but only while the person can see it:
  // one that came while the window was in the background waits for focus to come back.
  const [focusTick, setFocusTick] = useState(0);
  useEffect(() => {
    const refocused = (): void => {
      setFocusTick((n) => n + 1);
    };
    window.addEventListener('focus', refocused);
    return () => {
      window.removeEventListener('focus', refocused);
    };
  }, []);
  useEffect(() => {
    if (chatOnScreen === undefined || !focused()) {
      return;
    }
    for (const n of notifications) {
      if (n.read_at === null && botOf(n) === chatOnScreen) {
        markRead(n.id);
      }
    }
  }, [chatOnScreen, notifications, markRead, focused, focusTick]);

  const open = useOpenNotification({
    userId,
    workspaceId,
    markRead,
    onWorkspaceSettings,
    dropToast: dismiss,
    moves,
  });

  if (toasts.length === 0) {
    return null;
  }
  return (
    <ol className="korvi-toast-stack korvi-notification-toasts" aria-label="New notifications">
      {toasts.map((n) => (
        <li key={n.id} className="korvi-notification-toast">
          <button
            type="button"
            className="korvi-notification-toast-open"
            onClick={() => {
              open(n);
            }}
          >
            <KindIcon kind={n.kind} />
            <span className="korvi-notification-text">
              <span className="korvi-notification-title">{n.title}</span>
              {n.body !== undefined && n.body !== null && n.body !== '' && (
                <span className="korvi-notification-body">{n.body}</span>
              )}
            </span>
          </button>
          <button
            type="button"
            className="korvi-notification-toast-dismiss"
            aria-label="Dismiss"
            onClick={() => {
              dismiss(n.id);
            }}
          >
            <X size={14} aria-hidden />
          </button>
        </li>
      ))}
    </ol>
  );
}
