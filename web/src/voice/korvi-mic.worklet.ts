// The audio worklet processor "korvi-mic": it runs on the audio thread, reduces the microphone's
// blocks to 16 kHz signed 16-bit samples and posts each full 100 ms chunk to the page.
import { MicReducer } from './mic.ts';

// The audio worklet scope's own names, which the page's type library does not describe.
declare const sampleRate: number;
declare class AudioWorkletProcessor {
  readonly port: MessagePort;
}
declare function registerProcessor(
  name: string,
  processor: new () => AudioWorkletProcessor & {
    process: (inputs: Float32Array[][]) => boolean;
  },
): void;

class KorviMic extends AudioWorkletProcessor {
  private readonly reducer = new MicReducer(sampleRate);

  process(inputs: Float32Array[][]): boolean {
    // Mono was asked for; should a device still give more channels, the first one is used.
    const channel = inputs[0]?.[0];
    if (channel !== undefined) {
      for (const chunk of this.reducer.push(channel)) {
        this.port.postMessage(chunk, [chunk.buffer]);
      }
    }
    // Keep running while the input is silent or between blocks.
    return true;
  }
}

registerProcessor('korvi-mic', KorviMic);
