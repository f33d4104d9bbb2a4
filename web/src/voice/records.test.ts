import { describe, expect, it } from 'vitest';
import { decode, type Decoder } from '../lib/decode.ts';
import { speechAudio, speechUrl, voiceOptions, voiceSession, voiceSettings } from './records.ts';

describe('voice records', () => {
  it.each<[string, Decoder<unknown>, unknown]>([
    [
      'a session',
      voiceSession,
      {
        session_id: 's1',
        stt: { url: 'ws://127.0.0.1:1/x' },
        expires_at: '2026-01-01T10:10:00.000Z',
        max_seconds: 600,
      },
    ],
    [
      'options',
      voiceOptions,
      {
        languages: [{ code: 'en-US', name: 'English (US)' }],
        voices: [
          {
            id: 'flite:slt',
            name: 'Sally',
            gender: 'female',
            language: 'en-US',
            language_name: 'English (US)',
          },
        ],
      },
    ],
    ['settings', voiceSettings, { language: 'auto', voices: { b1: 'flite:rms' } }],
    ['speech without a content type', speechAudio, { audio_base64: 'AAAA' }],
  ])('reads %s as the service sends it', (_, decoder, value) => {
    expect(decode(decoder, value)).toEqual({ ok: true, value });
  });

  it.each<[string, Decoder<unknown>, unknown]>([
    [
      'a session without its address',
      voiceSession,
      { session_id: 's', expires_at: 'x', max_seconds: 600 },
    ],
    [
      'a fractional limit',
      voiceSession,
      { session_id: 's', stt: { url: 'u' }, expires_at: 'x', max_seconds: 1.5 },
    ],
    ['a voice that is not text', voiceSettings, { language: 'auto', voices: { b1: 3 } }],
    [
      'a voice without its language',
      voiceOptions,
      { languages: [], voices: [{ id: 'v', name: 'n', gender: '' }] },
    ],
  ])('refuses %s', (_, decoder, value) => {
    expect(decode(decoder, value).ok).toBe(false);
  });

  it('plays speech as a data address, MP3 unless the service says otherwise', () => {
    expect(speechUrl({ audio_base64: 'QQ==' })).toBe('data:audio/mpeg;base64,QQ==');
    expect(speechUrl({ audio_base64: 'QQ==', content_type: 'audio/wav' })).toBe(
      'data:audio/wav;base64,QQ==',
    );
  });
});
