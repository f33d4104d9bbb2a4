// The interface sounds as the rest of the page uses them.
export { playChime, playTone } from './engine.ts';
export { OWN_HOVER_SOUND_ATTRIBUTE, startInterfaceSounds } from './interface-sounds.ts';
export {
  readUiSounds,
  UI_SOUNDS_EVENT,
  UI_SOUNDS_KEY,
  useUiSounds,
  writeUiSounds,
} from './sound-switch.ts';
export type { ToneName } from './tones.ts';
