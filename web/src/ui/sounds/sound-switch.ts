// Whether the interface plays its sounds: one setting per computer, kept in local storage.
import { useSyncExternalStore } from 'react';
import { localStore, type KeyValueStorage } from '../../state/storage.ts';

/** The local storage key of the sound switch. */
export const UI_SOUNDS_KEY = 'korvi.uiSounds';

/** The window event raised with the new boolean whenever the switch changes. */
export const UI_SOUNDS_EVENT = 'korvi:ui-sounds';

/** True unless the stored text is exactly `off`; unreadable storage leaves sounds on. */
export function readUiSounds(storage: KeyValueStorage = localStore): boolean {
  return storage.read(UI_SOUNDS_KEY) !== 'off';
}

/** Stores the switch and tells every listener of the window. */
export function writeUiSounds(on: boolean, storage: KeyValueStorage = localStore): void {
  storage.write(UI_SOUNDS_KEY, on ? 'on' : 'off');
  window.dispatchEvent(new CustomEvent<boolean>(UI_SOUNDS_EVENT, { detail: on }));
}

function subscribe(changed: () => void): () => void {
  // Another window of the same page origin changes the key through the storage event.
  window.addEventListener(UI_SOUNDS_EVENT, changed);
  window.addEventListener('storage', changed);
  return () => {
    window.removeEventListener(UI_SOUNDS_EVENT, changed);
    window.removeEventListener('storage', changed);
  };
}

/** The sound switch as a live value for screens. */
export function useUiSounds(): boolean {
  return useSyncExternalStore(subscribe, () => readUiSounds());
}
