import { afterEach, describe, expect, it, vi } from 'vitest';
import type { KeyValueStorage } from '../../state/storage.ts';
import { fakeAudio } from './fake-audio.ts';
import { playChime, playTone } from './engine.ts';
import { readUiSounds, UI_SOUNDS_EVENT, UI_SOUNDS_KEY, writeUiSounds } from './sound-switch.ts';

function memoryStorage(initial: string | null): KeyValueStorage & { value: string | null } {
  const store = {
    value: initial,
    read: () => store.value,
    write: (_key: string, value: string) => {
      store.value = value;
    },
    remove: () => {
      store.value = null;
    },
    keys: () => [],
  };
  return store;
}

describe('sound switch', () => {
  afterEach(() => {
    localStorage.clear();
  });

  it.each<[string | null, boolean]>([
    ['off', false],
    ['on', true],
    [null, true],
    ['OFF', true],
    ['false', true],
  ])('reads %j as %s', (stored, on) => {
    expect(readUiSounds(memoryStorage(stored))).toBe(on);
  });

  it('reads unreadable storage as on', () => {
    localStorage.setItem(UI_SOUNDS_KEY, 'off');
    vi.spyOn(Storage.prototype, 'getItem').mockImplementation(() => {
      throw new Error('blocked');
    });
    expect(readUiSounds()).toBe(true);
  });

  it('writes on or off and raises the window event with the new boolean', () => {
    const storage = memoryStorage(null);
    const heard: unknown[] = [];
    const listener = (event: Event) => heard.push((event as CustomEvent<boolean>).detail);
    window.addEventListener(UI_SOUNDS_EVENT, listener);
    writeUiSounds(false, storage);
    expect(storage.value).toBe('off');
    writeUiSounds(true, storage);
    expect(storage.value).toBe('on');
    window.removeEventListener(UI_SOUNDS_EVENT, listener);
    expect(heard).toEqual([false, true]);
  });

  it('silences every page sound, the chime included, while off', () => {
    const audio = fakeAudio();
    const made = vi.fn(() => audio.context);
    // Called with `new`, so the stand-in must be a constructible function returning the fake.
    vi.stubGlobal(
      'AudioContext',
      vi.fn(function AudioContext() {
        return made();
      }),
    );
    writeUiSounds(false);
    playChime();
    playTone('click');
    expect(made).not.toHaveBeenCalled();

    writeUiSounds(true);
    playChime();
    expect(made).toHaveBeenCalledTimes(1);
    expect(audio.voices()).toHaveLength(4);
  });
});
