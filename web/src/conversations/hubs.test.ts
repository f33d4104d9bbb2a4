import { describe, expect, it, vi } from 'vitest';
import { runSessionResets } from '../session/resets.ts';
import { conversationHub } from './hubs.ts';

describe('the page hubs', () => {
  it('keeps one hub per socket URL and forgets its conversations when the person may change', () => {
    const url = 'ws://hubs.test/api/v1/chat/ws';
    const hub = conversationHub(url, () => Promise.resolve('a'));
    expect(conversationHub(url, () => Promise.resolve('b'))).toBe(hub);
    expect(conversationHub('ws://other.test/api/v1/chat/ws')).not.toBe(hub);
    const before = hub.thread('bot');
    const listener = vi.fn();
    hub.subscribe('bot', listener);
    runSessionResets();
    expect(listener).toHaveBeenCalled();
    expect(hub.thread('bot')).not.toBe(before);
  });
});
