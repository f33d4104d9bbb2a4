import { describe, expect, it } from 'vitest';
import type { WireWorkspace } from '../lib/api/organizations.ts';
import { activeWorkspace, pendingWorkspace, usableWorkspaces } from './workspaces.ts';

const ws = (id: string, fields: Partial<WireWorkspace> = {}): WireWorkspace => ({
  id,
  name: id,
  type: 'TEAM',
  role: 'OWNER',
  status: 'ACTIVE',
  pending_payment: false,
  created_at: '2026-01-01T00:00:00Z',
  ...fields,
});

describe('workspace list rules', () => {
  const list = [
    ws('suspended', { status: 'SUSPENDED' }),
    ws('unpaid-admin', { pending_payment: true, role: 'ADMIN' }),
    ws('unpaid-owner', { pending_payment: true }),
    ws('paid'),
    ws('paid-member', { role: 'MEMBER' }),
  ];

  it('keeps only active paid workspaces, in order', () => {
    expect(usableWorkspaces(list).map((w) => w.id)).toEqual(['paid', 'paid-member']);
  });

  it.each([
    ['an unpaid workspace the person owns', list, 'unpaid-owner'],
    ['none when the unpaid one is only administered', list.slice(1, 2), undefined],
    ['none when every workspace is paid', [ws('paid')], undefined],
  ])('pending: %s', (_what, all, id) => {
    expect(pendingWorkspace(all)?.id).toBe(id);
  });

  it.each([
    ['the chosen workspace', 'paid-member', 'paid-member'],
    ['the first when the chosen one is gone', 'gone', 'paid'],
    ['the first with no choice', undefined, 'paid'],
  ])('active: %s', (_what, chosen, id) => {
    expect(activeWorkspace(usableWorkspaces(list), chosen)?.id).toBe(id);
  });
});
