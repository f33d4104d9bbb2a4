import { fireEvent, render, screen, within } from '@testing-library/react';
import { beforeEach, describe, expect, it } from 'vitest';
import { pageCache } from '../../state/cache.ts';
import ModelKeysPage from './ModelKeysPage.tsx';

// The page runs on the real sample store; each test takes a workspace of its own.
let workspace = 0;
function show(canManage = true): string {
  workspace += 1;
  const id = `keys-${workspace}`;
  render(<ModelKeysPage workspaceId={id} canManage={canManage} />);
  return id;
}

const rows = () =>
  within(screen.getByRole('list', { name: 'Model keys' }))
    .getAllByRole('listitem')
    .map((row) => row.textContent);

async function addKey(provider: string, key: string): Promise<void> {
  fireEvent.click(screen.getByRole('button', { name: 'Add key' }));
  fireEvent.click(screen.getByRole('radio', { name: provider }));
  fireEvent.change(screen.getByLabelText('API key'), { target: { value: key } });
  fireEvent.click(within(screen.getByRole('form')).getByRole('button', { name: 'Add key' }));
  await screen.findByRole('button', { name: 'Add key' }, { timeout: 2000 });
}

beforeEach(() => {
  pageCache.clear();
});

describe('ModelKeysPage', () => {
  it('shows the seed key with the sample badge while loading first', async () => {
    show();
    expect(screen.getByText('Loading model keys…')).toBeDefined();
    expect(screen.getByText('Sample data')).toBeDefined();
    await screen.findByRole('list', { name: 'Model keys' });
    expect(rows()).toHaveLength(1);
    expect(rows()[0]).toMatch(/^AAnthropic ••••x7Qa · added .+Remove$/);
  });

  it('enables Add key from 12 characters and starts on a provider without a key', async () => {
    show();
    await screen.findByRole('list', { name: 'Model keys' });
    fireEvent.click(screen.getByRole('button', { name: 'Add key' }));
    const form = within(screen.getByRole('form'));
    expect(form.getByRole('radio', { name: 'OpenAI' }).getAttribute('aria-checked')).toBe('true');
    const field = screen.getByLabelText('API key');
    expect(field.getAttribute('type')).toBe('password');
    expect(field.getAttribute('autocomplete')).toBe('off');
    expect(field.getAttribute('spellcheck')).toBe('false');
    const submit = form.getByRole<HTMLButtonElement>('button', { name: 'Add key' });
    fireEvent.change(field, { target: { value: ' 12345678901 ' } });
    expect(submit.disabled).toBe(true);
    fireEvent.change(field, { target: { value: '123456789012' } });
    expect(submit.disabled).toBe(false);
    fireEvent.click(form.getByRole('radio', { name: 'Anthropic' }));
    expect(screen.getByText('This replaces the Anthropic key you added before.')).toBeDefined();
  });

  it('keeps one key per provider, the newer at the end', async () => {
    show();
    await screen.findByRole('list', { name: 'Model keys' });
    await addKey('OpenAI', 'sk-proj-first-1111');
    await addKey('OpenAI', 'sk-proj-second-2222');
    expect(rows().map((r) => r.slice(0, 12))).toEqual(['AAnthropic •', 'OOpenAI ••••']);
    expect(rows()[1]).toContain('••••2222');
  });

  it('removes a key after asking', async () => {
    show();
    await screen.findByRole('list', { name: 'Model keys' });
    fireEvent.click(screen.getByRole('button', { name: 'Remove' }));
    const dialog = within(screen.getByRole('dialog'));
    expect(dialog.getByText('Remove the Anthropic key?')).toBeDefined();
    expect(
      dialog.getByText("Bots that used it switch back to Korvi's models straight away."),
    ).toBeDefined();
    fireEvent.click(dialog.getByRole('button', { name: 'Remove key' }));
    await screen.findByText("No keys yet. Bots run on Korvi's models.", {}, { timeout: 2000 });
  });

  it('lets a member look but not add or remove', async () => {
    show(false);
    await screen.findByRole('list', { name: 'Model keys' });
    expect(screen.queryByRole('button', { name: 'Add key' })).toBeNull();
    expect(screen.queryByRole('button', { name: 'Remove' })).toBeNull();
    expect(screen.getByText('Only owners and admins can add or remove keys.')).toBeDefined();
  });
});
