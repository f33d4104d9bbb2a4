import { describe, expect, it } from 'vitest';
import { chatSocketUrl } from './socket-url.ts';

const ENV = 'ws://127.0.0.1:8080/api/v1/chat/ws';

describe('chatSocketUrl', () => {
  it.each([
    [
      'a browser page on the service',
      false,
      'http://127.0.0.1:40123',
      '',
      'ws://127.0.0.1:40123/api/v1/chat/ws',
    ],
    ['a secure page', false, 'https://app.example', '', 'wss://app.example/api/v1/chat/ws'],
    ['inside the shell', true, 'korvi://localhost', '', ENV],
    ['an explicit socket setting', false, 'http://127.0.0.1:40123', 'wss://chat.example/ws', ENV],
  ])('%s', (_name, inside, origin, override, expected) => {
    expect(chatSocketUrl(inside, origin, ENV, override)).toBe(expected);
  });
});
