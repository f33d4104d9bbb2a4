// The operation groups through the page's real client, with the browser's fetch scripted.
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { billingApi } from './billing.ts';
import { setTokenSource } from './caller.ts';
import { chatFilesApi } from './chat-files.ts';
import { screenPath } from './computer.ts';
import { departmentsApi } from './departments.ts';
import { GENERIC_SENTENCE, errorMessage } from './error-message.ts';
import { marketplaceApi } from './marketplace.ts';
import { memoryApi } from './memory.ts';
import { mcpApi } from './mcp.ts';
import { notificationsApi } from './notifications.ts';
import { organizationsApi } from './organizations.ts';
import { pinsApi } from './pins.ts';
import { voiceApi } from './voice.ts';

interface Sent {
  readonly url: string;
  readonly method: string;
  readonly body: unknown;
  readonly token: string | null;
}

let sent: Sent[] = [];
let answer: () => Response = () =>
  new Response(JSON.stringify({ success: true, data: {} }), { status: 200 });

beforeEach(() => {
  sent = [];
  setTokenSource({ accessToken: () => Promise.resolve('tok'), hasSession: () => true });
  vi.stubGlobal('fetch', (url: string, init: RequestInit) => {
    const headers = new Headers(init.headers);
    sent.push({
      url,
      method: init.method ?? 'GET',
      body: typeof init.body === 'string' ? (JSON.parse(init.body) as unknown) : undefined,
      token: headers.get('Authorization'),
    });
    return Promise.resolve(answer());
  });
});

describe('operation groups', () => {
  it.each<[string, () => Promise<unknown>, Omit<Sent, 'token'> & Partial<Sent>]>([
    [
      'identifiers are percent-encoded as path segments',
      () => organizationsApi.updateMemberRole('org/1', 'm 2?', { role: 'ADMIN' }),
      {
        method: 'PATCH',
        url: '/api/v1/organizations/org%2F1/members/m%202%3F/role',
        body: { role: 'ADMIN' },
      },
    ],
    [
      'plans with only empty filters have no query at all, and no token',
      () => billingApi.plans({ country: '', seats: 0, annual: false }),
      { method: 'GET', url: '/api/v1/plans', body: undefined, token: null },
    ],
    [
      'plans keep the truthy filters',
      () => billingApi.plans({ country: 'DE', seats: 0, user_type: 'TEAM' }),
      {
        method: 'GET',
        url: '/api/v1/plans?country=DE&user_type=TEAM',
        body: undefined,
        token: null,
      },
    ],
    [
      'pin removal writes the workspace into the DELETE path',
      () => pinsApi.remove('o1', 'bot', 'a/1'),
      { method: 'DELETE', url: '/api/v1/pins/bot/a%2F1?org_id=o1', body: undefined },
    ],
    [
      'a template version number goes into the path as it is',
      () => marketplaceApi.version('t#1', '1.2.0'),
      { method: 'GET', url: '/api/v1/marketplace/templates/t%231/versions/1.2.0', body: undefined },
    ],
    [
      'a new version without a body sends an empty object',
      () => marketplaceApi.newVersion('t1'),
      { method: 'POST', url: '/api/v1/marketplace/templates/t1/versions', body: {} },
    ],
    [
      'marketplace lists drop absent, empty and null filters but keep false',
      () => marketplaceApi.list({ q: '', category: null, featured: false, page: 2 }),
      {
        method: 'GET',
        url: '/api/v1/marketplace/templates?featured=false&page=2',
        body: undefined,
      },
    ],
    [
      'notification filters keep null as text',
      () => notificationsApi.list({ unread: false, before: null }),
      { method: 'GET', url: '/api/v1/notifications?before=null', body: undefined },
    ],
    [
      'the file-link disposition goes in as it is',
      () => chatFilesApi.link('f 1'),
      {
        method: 'GET',
        url: '/api/v1/chat/files/f%201/url?disposition=attachment',
        body: undefined,
      },
    ],
    [
      'chat files of a bot when no routine is given',
      () => chatFilesApi.list({}),
      { method: 'GET', url: '/api/v1/chat/files?agent_id=', body: undefined },
    ],
    [
      'a bot memory search is trimmed, a blank one left out',
      () => memoryApi.forBot('a1', '   '),
      { method: 'GET', url: '/api/v1/agents/a1/memory', body: undefined },
    ],
    [
      'shared memory search',
      () => memoryApi.overview('o1', ' plans '),
      { method: 'GET', url: '/api/v1/memory?org_id=o1&q=plans', body: undefined },
    ],
    [
      'tool servers of a workspace',
      () => mcpApi.servers('o 1'),
      { method: 'GET', url: '/api/v1/mcp/servers?org_id=o+1', body: undefined },
    ],
    [
      'a department item that is a group',
      () => departmentsApi.place('d1', 'group', 'g1'),
      { method: 'PUT', url: '/api/v1/departments/d1/groups/g1', body: {} },
    ],
    [
      'a portal without a return address sends no body',
      () => billingApi.portal('o1'),
      { method: 'POST', url: '/api/v1/organizations/o1/billing/portal', body: undefined },
    ],
    [
      'payments send limit and offset only when given',
      () => billingApi.payments('o1', { offset: 24 }),
      {
        method: 'GET',
        url: '/api/v1/organizations/o1/billing/payments?offset=24',
        body: undefined,
      },
    ],
  ])('%s', async (_case, operation, expected) => {
    // The stand-in answer is not every operation's record; only what was sent is checked here.
    await operation().catch(() => undefined);
    expect(sent).toEqual([{ token: 'Bearer tok', ...expected }]);
  });

  it('voice end counts an empty 204 as done but passes other failures on', async () => {
    answer = () => new Response(null, { status: 204 });
    await expect(voiceApi.end('s1')).resolves.toBeUndefined();
    answer = () => new Response('oops', { status: 500 });
    await expect(voiceApi.end('s1')).rejects.toMatchObject({ code: 'UNKNOWN', status: 500 });
  });

  it('a screen frame interval is rounded to a whole number', () => {
    expect(screenPath('o1', 't1', 2.6)).toBe('/api/v1/computers/o1/tabs/t1/screen?every=3');
  });
});

describe('answers', () => {
  const data = (value: unknown) => () =>
    new Response(JSON.stringify({ success: true, data: value }), { status: 200 });
  const member = {
    id: 'm1',
    user_id: null,
    email: 'ada@example.com',
    first_name: 'Ada',
    last_name: null,
    role: 'ADMIN',
    status: 'PENDING_INVITE',
    invited_at: '2025-01-02T03:04:05Z',
    joined_at: null,
  };

  it('hands a well-formed record on as the service sent it', async () => {
    answer = data(member);
    await expect(organizationsApi.addMember('o1', { email: member.email })).resolves.toEqual(
      member,
    );
  });

  it('leaves out fields the record does not name, and keeps them where it hands the rest on', async () => {
    answer = data({ ...member, extra: 1 });
    await expect(organizationsApi.addMember('o1', { email: member.email })).resolves.toEqual(
      member,
    );
    answer = data({ payment_link: null, effective: 'next_billing_date' });
    await expect(billingApi.changePlan('o1', 'p1')).resolves.toEqual({
      payment_link: null,
      effective: 'next_billing_date',
    });
  });

  it.each<[string, unknown, string]>([
    ['no data at all', undefined, 'expected an object, got nothing'],
    ['a missing field', { ...member, email: undefined }, 'email: expected a string, got nothing'],
    ['a role outside the enum', { ...member, role: 'GUEST' }, 'role: expected one of'],
    [
      'null where only text fits',
      { ...member, status: null },
      'status: expected a string, got null',
    ],
  ])('turns %s into a failure that reads as the generic sentence', async (_what, value, detail) => {
    answer = data(value);
    const failure: unknown = await organizationsApi
      .addMember('o1', { email: member.email })
      .catch((error: unknown) => error);
    expect(failure).toMatchObject({ code: 'BAD_RESPONSE', status: 200 });
    expect((failure as Error).message).toContain(detail);
    expect(errorMessage(failure)).toBe(GENERIC_SENTENCE);
  });

  it('checks every element of a list', async () => {
    answer = data([
      { kind: 'bot', id: 'a1', position: 0 },
      { kind: 'robot', id: 'a2', position: 1 },
    ]);
    await expect(pinsApi.list('o1')).rejects.toMatchObject({
      code: 'BAD_RESPONSE',
      message: expect.stringContaining('[1].kind') as unknown,
    });
  });
});
