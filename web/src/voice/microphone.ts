// The page's microphone for voice chat: the device opened with echo cancellation, noise
// suppression and gain control, fed through the "korvi-mic" audio worklet.
// The worklet is this area's own file; the layer rule cannot resolve the bundler's URL suffix.
// eslint-disable-next-line boundaries/dependencies -- see the line above.
import workletUrl from './korvi-mic.worklet.ts?worker&url';
import type { Microphone } from './session-types.ts';

/** Opens the microphone; each 100 ms chunk of 16 kHz samples goes to `onChunk`. */
export async function startMicrophone(onChunk: (chunk: Int16Array) => void): Promise<Microphone> {
  // Older web views lack one or the other; they cannot take part in voice chat at all.
  if (typeof AudioWorkletNode === 'undefined' || !('mediaDevices' in navigator)) {
    throw new Error('This web view cannot record audio.');
  }
  const stream = await navigator.mediaDevices.getUserMedia({
    audio: {
      channelCount: 1,
      echoCancellation: true,
      noiseSuppression: true,
      autoGainControl: true,
    },
  });
  const context = new AudioContext();
  const stop = (): void => {
    for (const track of stream.getTracks()) {
      track.stop();
    }
    void context.close();
  };
  try {
    await context.audioWorklet.addModule(workletUrl);
    const source = context.createMediaStreamSource(stream);
    const node = new AudioWorkletNode(context, 'korvi-mic', { numberOfInputs: 1 });
    node.port.onmessage = (event: MessageEvent<unknown>) => {
      if (event.data instanceof Int16Array) {
        onChunk(event.data);
      }
    };
    // The worklet runs only while its output leads somewhere; a gain of 0 keeps it silent.
    const mute = context.createGain();
    mute.gain.value = 0;
    source.connect(node).connect(mute).connect(context.destination);
  } catch (error) {
    stop();
    throw error;
  }
  return { stop };
}
