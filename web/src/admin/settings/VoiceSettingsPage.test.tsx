import { act, fireEvent, render, screen } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import type { VoiceSettings } from '../../voice/records.ts';
import VoiceSettingsPage from './VoiceSettingsPage.tsx';

const OPTIONS = {
  languages: [
    { code: 'fr-FR', name: 'French' },
    { code: 'en-IN', name: 'English (India)' },
    { code: 'de-DE', name: 'German' },
    { code: 'hi-IN', name: 'Hindi' },
  ],
  voices: [],
};

let person = 0;
const settle = () => act(() => new Promise((resolve) => setTimeout(resolve, 0)));

async function open(save: (body: unknown) => Promise<VoiceSettings>) {
  person += 1;
  const calls = {
    options: () => Promise.resolve(OPTIONS),
    settings: () => Promise.resolve({ language: 'auto', voices: { b1: 'flite:rms' } }),
    saveSettings: vi.fn(save),
  };
  render(<VoiceSettingsPage userId={`voice-person-${String(person)}`} calls={calls} />);
  await settle();
  return { calls, field: screen.getByLabelText<HTMLSelectElement>('Language you speak') };
}

describe('the Voice settings page', () => {
  it('lists Auto, then Hindi and Indian English, then the rest by name', async () => {
    const { field } = await open(() => Promise.reject(new Error('unused')));
    expect([...field.options].map((o) => o.text)).toEqual([
      'Auto (detects Hindi and English)',
      'Hindi',
      'English (India)',
      'French',
      'German',
    ]);
  });

  it.each([
    ['a saved answer', () => Promise.resolve({ language: 'en-IN', voices: { b1: 'flite:awb' } })],
    ['a failed save', () => Promise.reject(new Error('offline'))],
  ])('keeps the language chosen here after %s', async (_, save) => {
    const { calls, field } = await open(save);
    fireEvent.change(field, { target: { value: 'de-DE' } });
    expect(field.value).toBe('de-DE');
    await settle();
    expect(calls.saveSettings).toHaveBeenCalledWith({ language: 'de-DE' });
    expect(field.value).toBe('de-DE');
  });
});
