import { render, screen } from '@testing-library/react';
import { expect, it } from 'vitest';
import { NavBar } from './NavBar.tsx';

it('lists the sections around the help button, marks the current one and badges waiting approvals', () => {
  render(
    <NavBar
      section="routines"
      waitingApprovals={3}
      onChoose={() => undefined}
      paletteShortcut="Ctrl+K"
      onOpenPalette={() => undefined}
    />,
  );
  const nav = screen.getByRole('navigation', { name: 'Main' });
  const labels = [...nav.querySelectorAll('button')].map((b) => b.getAttribute('aria-label'));
  expect(labels).toEqual([
    'Crew',
    'Approvals',
    'Computers',
    'Routines',
    'Audit',
    'Help',
    'Marketplace',
    'Settings',
  ]);
  expect(nav.querySelectorAll('[aria-current="page"]')).toHaveLength(1);
  expect(screen.getByRole('button', { name: 'Routines' }).getAttribute('aria-current')).toBe(
    'page',
  );
  expect(screen.getByRole('button', { name: 'Approvals' }).textContent).toBe('3');
});

it('puts a live dot on Computers only while a bot has a tab there', () => {
  const nav = (computerLive: boolean) => (
    <NavBar
      section="crew"
      waitingApprovals={0}
      computerLive={computerLive}
      onChoose={() => undefined}
      paletteShortcut="Ctrl+K"
      onOpenPalette={() => undefined}
    />
  );
  const view = render(nav(false));
  const computers = screen.getByRole('button', { name: 'Computers' });
  expect(computers.querySelector('.korvi-nav-live')).toBe(null);
  view.rerender(nav(true));
  expect(computers.querySelector('.korvi-nav-live')).not.toBe(null);
});
