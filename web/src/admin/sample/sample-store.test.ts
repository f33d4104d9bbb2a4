import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createSampleStore, planAllowsSso, providerName, retentionLabel } from './sample-store.ts';

const NOW = Date.parse('2026-12-14T10:00:00.000Z');

// Runs an operation through its 250 ms wait.
async function run<T>(operation: Promise<T>): Promise<T> {
  await vi.advanceTimersByTimeAsync(250);
  return operation;
}

beforeEach(() => {
  vi.useFakeTimers();
});
afterEach(() => {
  vi.useRealTimers();
});

describe('sample store', () => {
  it('seeds each workspace on first use with one Anthropic key, the security defaults and Team', async () => {
    const store = createSampleStore(() => NOW);
    expect(await run(store.listKeys('w1'))).toEqual([
      { id: 'k1', provider: 'anthropic', last4: 'x7Qa', addedAt: '2026-11-14T10:00:00.000Z' },
    ]);
    expect(await run(store.getSecurity('w1'))).toEqual({
      ssoRequired: false,
      screenshotRetentionDays: 30,
    });
    expect(await run(store.getPlan('w1'))).toEqual({ planId: 'team' });
    // Key ids count across workspaces: the second workspace's seed key is k2, the next new key k3.
    expect((await run(store.listKeys('w2')))[0]?.id).toBe('k2');
    expect((await run(store.addKey('w1', 'openai', 'sk-proj-abcdef1234'))).id).toBe('k3');
  });

  it('answers only after 250 ms', async () => {
    const store = createSampleStore(() => NOW);
    let answered = false;
    void store.getPlan('w1').then(() => {
      answered = true;
    });
    await vi.advanceTimersByTimeAsync(249);
    expect(answered).toBe(false);
    await vi.advanceTimersByTimeAsync(1);
    expect(answered).toBe(true);
  });

  it('keeps the last four characters of a trimmed key, one key per provider, newest last', async () => {
    const store = createSampleStore(() => NOW);
    await run(store.addKey('w1', 'openai', '  sk-proj-first-1111  '));
    const newer = await run(store.addKey('w1', 'openai', 'sk-proj-second-2222'));
    const keys = await run(store.listKeys('w1'));
    expect(keys.map((k) => [k.provider, k.last4])).toEqual([
      ['anthropic', 'x7Qa'],
      ['openai', '2222'],
    ]);
    expect(keys[1]?.id).toBe(newer.id);
    expect(JSON.stringify(keys)).not.toContain('sk-proj');
    await run(store.removeKey('w1', newer.id));
    expect((await run(store.listKeys('w1'))).map((k) => k.provider)).toEqual(['anthropic']);
  });

  it('hands out copies, so a screen cannot change the store', async () => {
    const store = createSampleStore(() => NOW);
    const keys = await run(store.listKeys('w1'));
    keys.pop();
    expect(await run(store.listKeys('w1'))).toHaveLength(1);
  });

  it('merges security changes and keeps workspaces apart', async () => {
    const store = createSampleStore(() => NOW);
    expect(await run(store.updateSecurity('w1', { screenshotRetentionDays: 90 }))).toEqual({
      ssoRequired: false,
      screenshotRetentionDays: 90,
    });
    expect((await run(store.getSecurity('w2'))).screenshotRetentionDays).toBe(30);
  });

  it('lists the sample devices and signs out any but the current one', async () => {
    const store = createSampleStore(() => NOW);
    const devices = await run(store.devices());
    expect(devices.map((d) => [d.name, d.location, d.lastActiveAt, d.current])).toEqual([
      ['This computer · Korvi desktop', 'Bengaluru, India', '2026-12-14T10:00:00.000Z', true],
      ['iPhone 16 · Korvi for iOS', 'Bengaluru, India', '2026-12-14T09:18:00.000Z', false],
      ['Windows PC · Korvi desktop', 'Mumbai, India', '2026-12-13T08:00:00.000Z', false],
    ]);
    await run(store.signOutDevice('d1'));
    await run(store.signOutDevice('d2'));
    expect((await run(store.devices())).map((d) => d.id)).toEqual(['d1', 'd3']);
  });
});

describe('sample lookups', () => {
  it.each([
    ['anthropic', 'Anthropic'],
    ['openai', 'OpenAI'],
    ['bedrock', 'Amazon Bedrock'],
    ['mistral', 'mistral'],
  ])('provider %s is named %s', (id, name) => {
    expect(providerName(id)).toBe(name);
  });

  it.each([
    ['starter', false],
    ['team', false],
    ['enterprise', true],
    ['unknown', false],
  ])('plan %s allows single sign-on: %s', (plan, allowed) => {
    expect(planAllowsSso(plan)).toBe(allowed);
  });

  it('names the retention choices', () => {
    expect([7, 30, 90, 365].map(retentionLabel)).toEqual([
      '7 days',
      '30 days',
      '90 days',
      '1 year',
    ]);
  });
});
