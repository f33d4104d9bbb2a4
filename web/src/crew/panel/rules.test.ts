import { describe, expect, it } from 'vitest';
import { fieldChange } from './InlineField.tsx';
import { canSaveInstructions } from './InstructionsPage.tsx';
import { sourceLabel } from '../MemoryCard.tsx';
import { proactiveBody, timesLabel } from './proactive-rules.ts';
import { toolKeysAfter } from './ToolsPage.tsx';

describe('agent panel rules', () => {
  it.each([
    ['Ada', '   ', undefined],
    ['Ada', ' Ada ', undefined],
    ['Ada', ' Ada L ', 'Ada L'],
  ])('name %s edited to %j sends %s', (saved, draft, sent) => {
    expect(fieldChange(saved, draft)).toBe(sent);
  });

  it.each([
    ['Do it', '  ', false],
    ['Do it', ' Do it\n', false],
    ['Do it', 'Do it better', true],
  ])('instructions %j to %j may be saved: %s', (saved, draft, ok) => {
    expect(canSaveInstructions(saved, draft)).toBe(ok);
  });

  it('sends watch keys in the canonical order, the cap clamped, the time zone when known', () => {
    expect(
      proactiveBody(
        { enabled: true, watch: ['routines', 'calendar'], daily_cap: 14 },
        'Europe/Oslo',
      ),
    ).toEqual({
      enabled: true,
      watch: ['calendar', 'routines'],
      daily_cap: 10,
      timezone: 'Europe/Oslo',
    });
    expect(proactiveBody({ enabled: false, watch: [], daily_cap: 0 }, undefined)).toEqual({
      enabled: false,
      watch: [],
      daily_cap: 1,
    });
    expect([timesLabel(1), timesLabel(3)]).toEqual(['1 time', '3 times']);
  });

  it('sends every optional tool that is on after a switch', () => {
    const tools = [
      { key: 'a', name: 'A', description: '', enabled: true },
      { key: 'b', name: 'B', description: '', enabled: false },
    ];
    expect(toolKeysAfter(tools, 'a', false)).toEqual([]);
    expect(toolKeysAfter(tools, 'b', true)).toEqual(['a', 'b']);
  });

  it.each([
    ['ASSISTANT', 'Learned in chat'],
    ['USER', 'Written by you'],
    ['SYSTEM', 'Added by Korvi'],
    ['IMPORTED', 'IMPORTED'],
  ])('source %s reads %s', (source, label) => {
    expect(sourceLabel(source)).toBe(label);
  });
});
