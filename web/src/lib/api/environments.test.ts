import { describe, expect, it } from 'vitest';
import { resolveEnvironment, type BuildSettings, type EnvironmentRecord } from './environments.ts';

describe('resolveEnvironment', () => {
  it.each<[string, BuildSettings, EnvironmentRecord]>([
    [
      'no settings: the local service and a plain socket on the same host',
      {},
      {
        environment: 'local',
        apiUrl: 'http://127.0.0.1:8080',
        wsUrl: 'ws://127.0.0.1:8080/api/v1/chat/ws',
      },
    ],
    [
      'blank settings count as absent',
      { KORVI_ENV: '  ', API_URL: ' ', KORVI_WS_URL: '\t' },
      {
        environment: 'local',
        apiUrl: 'http://127.0.0.1:8080',
        wsUrl: 'ws://127.0.0.1:8080/api/v1/chat/ws',
      },
    ],
    [
      'production over https gives a wss socket',
      { KORVI_ENV: ' production ' },
      {
        environment: 'production',
        apiUrl: 'https://api.korvi.app',
        wsUrl: 'wss://api.korvi.app/api/v1/chat/ws',
      },
    ],
    [
      'an override loses every trailing slash',
      { KORVI_ENV: 'development', API_URL: ' https://staging.korvi.app:8443/// ' },
      {
        environment: 'development',
        apiUrl: 'https://staging.korvi.app:8443',
        wsUrl: 'wss://staging.korvi.app:8443/api/v1/chat/ws',
      },
    ],
    [
      'a socket override is taken as it is, trimmed',
      { API_URL: 'http://127.0.0.1:9000', KORVI_WS_URL: ' ws://127.0.0.1:9001/chat ' },
      { environment: 'local', apiUrl: 'http://127.0.0.1:9000', wsUrl: 'ws://127.0.0.1:9001/chat' },
    ],
  ])('%s', (_case, settings, record) => {
    expect(resolveEnvironment(settings)).toEqual(record);
  });

  it.each<[BuildSettings, string]>([
    [
      { KORVI_ENV: 'staging' },
      'KORVI_ENV is "staging"; use one of local, development, production.',
    ],
    [
      { KORVI_ENV: 'Production', API_URL: 'https://x.example' },
      'KORVI_ENV is "Production"; use one of local, development, production.',
    ],
    [
      { KORVI_ENV: 'production', API_URL: '///' },
      'The production API URL is not set yet: add it to ENDPOINTS in src/lib/api/environments, or set API_URL.',
    ],
  ])('refuses %j', (settings, message) => {
    expect(() => resolveEnvironment(settings)).toThrow(message);
  });
});
