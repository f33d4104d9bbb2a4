import { describe, expect, it } from 'vitest';
import { decodeFrame } from './decode-frame.ts';

const decoded = (frame: Record<string, unknown>) => decodeFrame(JSON.stringify(frame));

describe('decoding a received frame', () => {
  it.each<[string, Record<string, unknown>, Record<string, unknown>]>([
    [
      'null optional fields read as absent',
      {
        type: 'tool_start',
        turn_id: 't',
        call_id: 'c',
        tool: 'x',
        name: 'X',
        label: 'x',
        server: null,
      },
      { type: 'tool_start', turn_id: 't', call_id: 'c', tool: 'x', name: 'X', label: 'x' },
    ],
    [
      'missing texts and lists take their empty values',
      { type: 'permission_request', turn_id: 't' },
      { type: 'permission_request', turn_id: 't', call_id: '', tool: '', name: '', choices: [] },
    ],
    [
      'fields outside the frame type are left out',
      { type: 'agents_changed', org_id: 'o', extra: 1 },
      { type: 'agents_changed', org_id: 'o' },
    ],
    [
      'stored cards and files that cannot be shown are left out of the history',
      {
        type: 'session',
        agent_id: 'b',
        messages: [
          { id: 'm', content: 'x', cards: [{ kind: 'page' }], attachments: [{}, { id: 'f' }] },
        ],
      },
      {
        type: 'session',
        agent_id: 'b',
        messages: [{ id: 'm', content: 'x', cards: [], attachments: [{ id: 'f' }] }],
      },
    ],
  ])('%s', (_what, frame, expected) => {
    expect(decoded(frame)).toEqual(expected);
  });

  it('keeps a card and a form field whole, with the fields only their screens read', () => {
    const card = { kind: 'memory_suggestion', replaces_id: 'm1' };
    const field = { name: 'code', type: 'otp', required: true, options: ['a'] };
    expect(decoded({ type: 'card', turn_id: 't', call_id: 'c', card })).toMatchObject({ card });
    expect(decoded({ type: 'input_request', turn_id: 't', fields: [field] })).toMatchObject({
      fields: [field],
    });
  });
});
