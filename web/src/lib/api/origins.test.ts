import { describe, expect, it } from 'vitest';
import { serviceOrigins, type OriginSettings } from './origins.ts';

describe('serviceOrigins', () => {
  it.each<[string, OriginSettings, string[]]>([
    [
      'no settings: the local service under both loopback names',
      {},
      [
        'http://127.0.0.1:8080',
        'ws://127.0.0.1:8080',
        'http://localhost:8080',
        'ws://localhost:8080',
      ],
    ],
    [
      'a blank environment counts as local',
      { KORVI_ENV: '  ' },
      expect.arrayContaining(['http://127.0.0.1:8080']) as string[],
    ],
    ['production', { KORVI_ENV: 'production' }, ['https://api.korvi.app', 'wss://api.korvi.app']],
    [
      'development, trimmed',
      { KORVI_ENV: ' development ' },
      ['https://api.dev.korvi.app', 'wss://api.dev.korvi.app'],
    ],
    [
      'an override replaces the default and keeps only its origin',
      { KORVI_ENV: 'production', API_URL: ' https://staging.korvi.app:8443/api/// ' },
      ['https://staging.korvi.app:8443', 'wss://staging.korvi.app:8443'],
    ],
    [
      'a blank override counts as absent',
      { KORVI_ENV: 'production', API_URL: '   ' },
      ['https://api.korvi.app', 'wss://api.korvi.app'],
    ],
    [
      'a socket override on another host is allowed too',
      { KORVI_ENV: 'production', KORVI_WS_URL: 'wss://chat.korvi.app/api/v1/chat/ws' },
      ['https://api.korvi.app', 'wss://api.korvi.app', 'wss://chat.korvi.app'],
    ],
  ])('%s', (_case, settings, origins) => {
    expect(serviceOrigins(settings)).toEqual(origins);
  });

  it.each<[OriginSettings, string]>([
    [
      { KORVI_ENV: 'staging' },
      'KORVI_ENV is "staging"; use one of local, development, production.',
    ],
    [
      { KORVI_ENV: 'Production' },
      'KORVI_ENV is "Production"; use one of local, development, production.',
    ],
    [{ API_URL: 'api.korvi.app' }, 'API_URL is not a URL: "api.korvi.app".'],
    [{ API_URL: 'ftp://api.korvi.app' }, 'API_URL must start with http: or https:, not "ftp:".'],
    [
      { KORVI_WS_URL: 'https://chat.korvi.app' },
      'KORVI_WS_URL must start with ws: or wss:, not "https:".',
    ],
  ])('refuses %j', (settings, message) => {
    expect(() => serviceOrigins(settings)).toThrow(message);
  });
});
