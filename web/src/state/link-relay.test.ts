import { afterEach, describe, expect, it } from 'vitest';
import { installFakeShell, removeFakeShell } from '../shell-bridge/testing.ts';
import { NEW_URL_EVENT } from '../shell-bridge/deep-link.ts';
import {
  onBillingReturn,
  onIntegrationsLink,
  startLinkRelay,
  takePendingLink,
} from './link-relay.ts';
import type { BillingReturn, IntegrationsLink } from './links.ts';

const tick = (): Promise<void> => new Promise((resolve) => setTimeout(resolve, 0));
let stopRelay: () => void = () => undefined;

afterEach(() => {
  stopRelay();
  takePendingLink();
});

describe('link relay', () => {
  it('relays the links that started the app, then every link opened later', async () => {
    const shell = installFakeShell('windows', {
      'deep_link.get_current': () => ['korvi://billing?status=succeeded', 'https://korvi.app'],
    });
    const billing: BillingReturn[] = [];
    const integrations: IntegrationsLink[] = [];
    const stops = [
      onBillingReturn((detail) => billing.push(detail)),
      onIntegrationsLink((detail) => integrations.push(detail)),
    ];
    stopRelay = startLinkRelay();
    await tick();
    expect(billing).toEqual([{ status: 'succeeded' }]);

    shell.emit(NEW_URL_EVENT, ['korvi://integrations/link?code=xy-12', 'korvi://billing']);
    expect(integrations).toEqual([{ kind: 'link', code: 'XY-12' }]);
    expect(billing).toEqual([{ status: 'succeeded' }, { status: '' }]);
    stops.forEach((stop) => {
      stop();
    });
  });

  it('remembers the last integrations link until a screen takes it', () => {
    const shell = installFakeShell('windows');
    stopRelay = startLinkRelay();
    shell.emit(NEW_URL_EVENT, ['korvi://integrations/link?code=one']);
    shell.emit(NEW_URL_EVENT, ['korvi://integrations/connected?status=ok&provider=teams']);
    expect(takePendingLink()).toEqual({ kind: 'connected', status: 'ok', provider: 'teams' });
    expect(takePendingLink()).toBeUndefined();
  });

  it('stops listening when stopped, and does nothing in a plain browser', () => {
    const shell = installFakeShell('windows');
    startLinkRelay()();
    expect(shell.listenerCount(NEW_URL_EVENT)).toBe(0);
    removeFakeShell();
    stopRelay = startLinkRelay();
    expect(shell.listenerCount(NEW_URL_EVENT)).toBe(0);
  });
});
