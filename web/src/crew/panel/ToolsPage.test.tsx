import { act, fireEvent, render, screen } from '@testing-library/react';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import type { WireBotTools } from '../../lib/api/tools.ts';
import { pageCache } from '../../state/cache.ts';
import { ToolsPage } from './ToolsPage.tsx';

/** Writes held until the test settles them, in order. */
const writes: { keys: string[]; settle: (ok: boolean) => void }[] = [];

const tools = (keys: readonly string[]): WireBotTools => ({
  system: [],
  optional: ['terminal', 'browser'].map((key) => ({
    key,
    name: key === 'terminal' ? 'Terminal' : 'Browser',
    description: '',
    enabled: keys.includes(key),
  })),
});

vi.mock('../../lib/api/tools.ts', () => ({
  toolsApi: {
    agentTools: () => Promise.resolve(tools([])),
    permissions: () => Promise.resolve([]),
    setAgentTools: (_id: string, body: { tool_keys: string[] }) =>
      new Promise((resolve, reject) => {
        writes.push({
          keys: body.tool_keys,
          settle: (ok) => {
            if (ok) {
              resolve(tools(body.tool_keys));
            } else {
              reject(new Error('offline'));
            }
          },
        });
      }),
  },
}));

const flush = () =>
  act(async () => {
    for (let i = 0; i < 5; i++) {
      await Promise.resolve();
    }
  });
const toggle = (name: string) => {
  fireEvent.click(screen.getByRole('switch', { name: `Let it use ${name}` }));
};
const isOn = (name: string) =>
  screen.getByRole('switch', { name: `Let it use ${name}` }).getAttribute('aria-checked');

beforeEach(() => {
  writes.length = 0;
  pageCache.clear();
});

describe('the tool switches', () => {
  it('never turn a failed switch back on with the next queued write', async () => {
    render(<ToolsPage botId="b1" readOnly={false} />);
    await screen.findByRole('switch', { name: 'Let it use Terminal' });
    toggle('Terminal');
    toggle('Browser');
    await flush();
    expect(writes.map((w) => w.keys)).toEqual([['terminal']]);
    writes[0]?.settle(false);
    await flush();
    expect(writes.map((w) => w.keys)).toEqual([['terminal'], ['browser']]);
    expect(isOn('Terminal')).toBe('false');
    writes[1]?.settle(true);
    await flush();
    expect([isOn('Terminal'), isOn('Browser')]).toEqual(['false', 'true']);
  });

  it('keep showing a switch while a later write of it is still queued', async () => {
    render(<ToolsPage botId="b1" readOnly={false} />);
    await screen.findByRole('switch', { name: 'Let it use Terminal' });
    toggle('Terminal');
    toggle('Terminal');
    await flush();
    expect(isOn('Terminal')).toBe('false');
    writes[0]?.settle(true);
    await flush();
    // The first write turned it on, but the second one (off) is pending: it still shows off.
    expect(isOn('Terminal')).toBe('false');
    expect(writes.map((w) => w.keys)).toEqual([['terminal'], []]);
    writes[1]?.settle(true);
    await flush();
    expect(isOn('Terminal')).toBe('false');
  });
});
