// Desktop notifications: the shell's notification facility inside the shell, the browser's
// Notification API otherwise. Permission is settled once per page load.
import { isInsideShell } from '../shell-bridge/inside-shell.ts';
import { invoke } from '../shell-bridge/invoke.ts';

let permission: Promise<boolean> | undefined;

async function askShell(): Promise<boolean> {
  if ((await invoke('notification.is_permission_granted')) === true) {
    return true;
  }
  return (await invoke('notification.request_permission')) === 'granted';
}

async function askBrowser(): Promise<boolean> {
  if (typeof Notification === 'undefined') {
    return false;
  }
  if (Notification.permission === 'granted') {
    return true;
  }
  if (Notification.permission === 'denied') {
    return false;
  }
  return (await Notification.requestPermission()) === 'granted';
}

/** Whether desktop notifications may be shown; the person is asked at most once per page load. */
export function desktopPermission(): Promise<boolean> {
  permission ??= (isInsideShell() ? askShell() : askBrowser()).catch(() => false);
  return permission;
}

/** Shows a desktop notification when allowed; failures are dropped. */
export async function showDesktopNotification(title: string, body: string): Promise<void> {
  try {
    if (!(await desktopPermission())) {
      return;
    }
    if (isInsideShell()) {
      await invoke('notification.notify', { title, body });
    } else {
      new Notification(title, body === '' ? {} : { body });
    }
  } catch {
    // A notification that cannot be shown is not worth bothering the person about.
  }
}

/** Forgets the permission answer (tests only). */
export function resetDesktopPermissionForTests(): void {
  permission = undefined;
}
