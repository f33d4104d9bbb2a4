import { describe, expect, it } from 'vitest';
import { looksLikeSpeech, stripSpeech } from '../conversations/hub/speech.ts';

// The voice panel shows and speaks replies through these, so their edges are checked here.
describe('speech markup', () => {
  it.each([
    ['<voice lang="hi-IN">नमस्ते <break time="300ms"/>।</voice>', 'नमस्ते।'],
    [
      '<speak><prosody rate="slow">Slow</prosody> , then <say-as interpret-as="digits">12</say-as> .</speak>',
      'Slow, then 12.',
    ],
    ['<amazon:effect name="whispered">quiet</amazon:effect> words', 'quiet words'],
    ['<p><s>One</s><s>Two</s></p>', 'OneTwo'],
    ['Keep <b>bold</b> and 3 < 4', 'Keep <b>bold</b> and 3 < 4'],
    ['   Tabs\t\tand   spaces ?', 'Tabs and spaces?'],
    ['Cut off <prosody ra', 'Cut off '],
    ['Cut off <', 'Cut off '],
  ])('strips %j', (raw, shown) => {
    expect(stripSpeech(raw)).toBe(shown);
  });

  it.each([
    ['<voice lang="en-US">Hi', true],
    ['  \n<VOICE>', true],
    ['<vo', true],
    ['<', true],
    ['<voices', true],
    ['', false],
    ['Hello <voice>', false],
    ['<speak>', false],
  ])('%j looks like speech: %s', (text, looks) => {
    expect(looksLikeSpeech(text)).toBe(looks);
  });
});
