import { describe, expect, it } from 'vitest';
import { installFakeShell } from '../testing.ts';
import { displayedVersion } from './displayed-version.ts';

describe('displayedVersion', () => {
  it.each([
    ['a plain browser', undefined, '0.12.0'],
    ['the shell with a bundle active', { active: '0.12.7' }, '0.12.0'],
    ['the shell on the compiled-in interface', { active: null }, '0.11.5'],
    ['the shell when ota_status fails', 'fail', '0.12.0'],
  ] as const)('in %s answers %s', async (_where, status, expected) => {
    if (status !== undefined) {
      installFakeShell('linux', {
        ota_status: () => (status === 'fail' ? Promise.reject(new Error('no')) : status),
        'app.info': () => ({ version: '0.11.5' }),
      });
    }
    expect(await displayedVersion()).toBe(expected);
  });
});
