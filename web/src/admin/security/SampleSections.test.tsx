import { fireEvent, render, screen, within } from '@testing-library/react';
import { beforeEach, describe, expect, it } from 'vitest';
import { pageCache } from '../../state/cache.ts';
import { SignedInDevices } from './SignedInDevices.tsx';
import { WorkspaceRules } from './WorkspaceRules.tsx';

// The sections run on the real sample store; each test takes a workspace of its own.
let workspace = 0;
function rules(canManage: boolean): void {
  workspace += 1;
  render(<WorkspaceRules workspaceId={`rules-${workspace}`} canManage={canManage} />);
}

const retention = () => within(screen.getByRole('radiogroup', { name: 'Keep screenshots for' }));
const chosen = () =>
  retention()
    .getAllByRole('radio')
    .find((r) => r.getAttribute('aria-checked') === 'true')?.textContent;

beforeEach(() => {
  pageCache.clear();
});

describe('WorkspaceRules', () => {
  it('shows the seed, with single sign-on left to the Enterprise plan', async () => {
    rules(true);
    expect(screen.getByText('Loading security settings…')).toBeDefined();
    await screen.findByRole('radiogroup', { name: 'Keep screenshots for' });
    expect(
      retention()
        .getAllByRole('radio')
        .map((r) => r.textContent),
    ).toEqual(['7 days', '30 days', '90 days', '1 year']);
    expect(chosen()).toBe('30 days');
    expect(await screen.findByText('Comes with the Enterprise plan. Off')).toBeDefined();
    expect(screen.queryByRole('switch', { name: 'Require SSO' })).toBeNull();
    expect(screen.getAllByText('Always on')).toHaveLength(2);
    expect(screen.getByText('Bots ask before spending money')).toBeDefined();
  });

  it('shows a manager’s change at once and keeps the saved answer', async () => {
    rules(true);
    await screen.findByRole('radiogroup', { name: 'Keep screenshots for' });
    fireEvent.click(retention().getByRole('radio', { name: '1 year' }));
    expect(chosen()).toBe('1 year');
    await new Promise((resolve) => setTimeout(resolve, 300));
    expect(chosen()).toBe('1 year');
  });

  it('changes nothing for a member', async () => {
    rules(false);
    await screen.findByRole('radiogroup', { name: 'Keep screenshots for' });
    fireEvent.click(retention().getByRole('radio', { name: '7 days' }));
    expect(chosen()).toBe('30 days');
    expect(screen.getByText('Only owners and admins can change these.')).toBeDefined();
  });
});

describe('SignedInDevices', () => {
  it('lists the devices and signs out another one after asking', async () => {
    render(<SignedInDevices />);
    expect(screen.getByText('Loading devices…')).toBeDefined();
    const list = await screen.findByRole('list', { name: 'Devices' });
    const items = within(list).getAllByRole('listitem');
    expect(items.map((i) => i.textContent)).toEqual([
      'This computer · Korvi desktopBengaluru, India · Active nowThis device',
      'iPhone 16 · Korvi for iOSBengaluru, India · 42 minutes agoSign out',
      'Windows PC · Korvi desktopMumbai, India · 26 hours agoSign out',
    ]);
    const phone = items[1];
    expect(phone).toBeDefined();
    if (phone === undefined) {
      return;
    }
    fireEvent.click(within(phone).getByRole('button', { name: 'Sign out' }));
    const dialog = within(screen.getByRole('dialog'));
    expect(dialog.getByText('Sign out iPhone 16 · Korvi for iOS?')).toBeDefined();
    fireEvent.click(dialog.getByRole('button', { name: 'Sign out' }));
    await screen.findByText('Windows PC · Korvi desktop');
    await new Promise((resolve) => setTimeout(resolve, 400));
    expect(screen.queryByText('iPhone 16 · Korvi for iOS')).toBeNull();
  });
});
