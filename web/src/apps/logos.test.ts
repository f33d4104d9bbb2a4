import { describe, expect, it } from 'vitest';
import { findLogo, LOGO_KEYS } from './logos.ts';

describe('brand logos', () => {
  it('draws every known app', () => {
    expect(LOGO_KEYS).toHaveLength(76);
  });

  it.each([
    [['Google Calendar (work)'], 'googlecalendar'],
    [['gcal'], 'googlecalendar'],
    [['Twitter'], 'x'],
    [['Box'], 'box'],
    [['Boxed'], undefined],
    [['Acme CRM', 'hubspot'], 'hubspot'],
    [['GitHub Enterprise'], 'github'],
    [['Memory graph'], undefined],
  ])('%j finds %s', (names, key) => {
    expect(findLogo(names)?.key).toBe(key);
  });
});
