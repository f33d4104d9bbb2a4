import { describe, expect, it } from 'vitest';
import {
  appPick,
  isManager,
  isUsable,
  mayConnectWorkspace,
  normaliseLinkCode,
  settingsForChange,
  settingsForConnect,
  settingsForPicks,
} from './rules.ts';
import type { App, BotApp, Connection } from './wire.ts';

const connection = (id: string, status: string, ownerType = 'USER'): Connection => ({
  id,
  serverId: 'gmail',
  ownerType,
  status,
  accountLabel: '',
  canRemove: true,
});

const app = (fields: Partial<App>): App => ({
  id: 'gmail',
  key: 'gmail',
  name: 'Gmail',
  description: '',
  icon: '',
  iconUrl: undefined,
  category: undefined,
  docsUrl: undefined,
  kind: 'CATALOG',
  connectable: true,
  authType: 'OAUTH',
  canConnectWorkspace: true,
  workspaceConnection: undefined,
  personalConnection: undefined,
  ...fields,
});

const entry = (id: string, fields: Partial<BotApp> = {}): BotApp => ({
  id,
  key: id,
  name: id,
  description: '',
  icon: '',
  iconUrl: undefined,
  authType: 'NONE',
  builtIn: false,
  enabled: false,
  allowedTools: null,
  connectionId: '',
  connection: undefined,
  usable: true,
  needsConnection: undefined,
  tools: [],
  ...fields,
});

describe('usable apps and managers', () => {
  it.each([
    ['an app without sign-in', app({ authType: 'NONE' }), true],
    ['a sign-in app with nothing connected', app({}), false],
    ['an expired personal account', app({ personalConnection: connection('p', 'EXPIRED') }), false],
    ['an active personal account', app({ personalConnection: connection('p', 'ACTIVE') }), true],
    [
      "the workspace's active account",
      app({ workspaceConnection: connection('w', 'ACTIVE', 'WORKSPACE') }),
      true,
    ],
  ])('%s', (_, given, usable) => {
    expect(isUsable(given)).toBe(usable);
  });

  it.each([
    ['TEAM', 'OWNER', true],
    ['TEAM', 'ADMIN', true],
    ['TEAM', 'MEMBER', false],
    ['INDIVIDUAL', 'OWNER', false],
  ] as const)('a %s %s manages: %s', (type, role, manages) => {
    expect(isManager({ type, role })).toBe(manages);
    expect(mayConnectWorkspace(app({}), { type, role })).toBe(manages);
  });

  it('offers no workspace connection for an app that cannot have one', () => {
    expect(
      mayConnectWorkspace(app({ canConnectWorkspace: false }), { type: 'TEAM', role: 'OWNER' }),
    ).toBe(false);
  });
});

describe('app picks', () => {
  it.each([
    ['nothing connected', app({}), undefined],
    [
      'the personal account before the workspace one',
      app({
        personalConnection: connection('p', 'ACTIVE'),
        workspaceConnection: connection('w', 'ACTIVE', 'WORKSPACE'),
      }),
      'p',
    ],
    [
      "the workspace's when the personal one expired",
      app({
        personalConnection: connection('p', 'EXPIRED'),
        workspaceConnection: connection('w', 'ACTIVE', 'WORKSPACE'),
      }),
      'w',
    ],
  ])('%s', (_, given, connectionId) => {
    expect(appPick(given)).toEqual({ id: 'gmail', name: 'Gmail', connectionId });
  });
});

describe('the settings a write sends', () => {
  const shown = [
    entry('calendar', { builtIn: true, enabled: true }),
    entry('gmail', { enabled: true, allowedTools: ['send'], connectionId: 'c1' }),
    entry('notion', { enabled: false, allowedTools: ['search'] }),
    entry('linear', { enabled: true }),
  ];

  it.each([
    [
      'switching one on lists it and the others that are on, never built-in ones',
      settingsForChange(shown, 'notion', { enabled: true }),
      [
        { server_id: 'gmail', enabled: true, allowed_tools: ['send'] },
        { server_id: 'notion', enabled: true, allowed_tools: ['search'] },
        { server_id: 'linear', enabled: true, allowed_tools: null },
      ],
    ],
    [
      'switching one off still lists it, off',
      settingsForChange(shown, 'gmail', { enabled: false }),
      [
        { server_id: 'gmail', enabled: false, allowed_tools: ['send'] },
        { server_id: 'linear', enabled: true, allowed_tools: null },
      ],
    ],
    [
      'picking "None" sends an empty connection and keeps the switch',
      settingsForChange(shown, 'gmail', { connectionId: '' }),
      [
        { server_id: 'gmail', enabled: true, allowed_tools: ['send'], connection_id: '' },
        { server_id: 'linear', enabled: true, allowed_tools: null },
      ],
    ],
    [
      'a sign-in switches the app on with the new account',
      settingsForConnect(shown, 'notion', 'c9'),
      [
        { server_id: 'gmail', enabled: true, allowed_tools: ['send'] },
        { server_id: 'notion', enabled: true, allowed_tools: ['search'], connection_id: 'c9' },
        { server_id: 'linear', enabled: true, allowed_tools: null },
      ],
    ],
    [
      "a sign-in for an app the bot's list lacks adds it for every tool",
      settingsForConnect(shown, 'slack', 'c9'),
      [
        { server_id: 'gmail', enabled: true, allowed_tools: ['send'] },
        { server_id: 'linear', enabled: true, allowed_tools: null },
        { server_id: 'slack', enabled: true, allowed_tools: null, connection_id: 'c9' },
      ],
    ],
    [
      'picks list every app of the new bot and add the missing ones',
      settingsForPicks(shown, [
        { id: 'notion', name: 'Notion', connectionId: 'c5' },
        { id: 'slack', name: 'Slack', connectionId: undefined },
      ]),
      [
        { server_id: 'gmail', enabled: true, allowed_tools: ['send'] },
        { server_id: 'notion', enabled: true, allowed_tools: ['search'], connection_id: 'c5' },
        { server_id: 'linear', enabled: true, allowed_tools: null },
        { server_id: 'slack', enabled: true, allowed_tools: null },
      ],
    ],
  ])('%s', (_, sent, expected) => {
    expect(sent).toEqual(expected);
  });
});

describe('link codes', () => {
  it.each([
    ['abcd efgh', 'ABCD-EFGH'],
    ['ab-cd-ef-gh', 'ABCD-EFGH'],
    ['abcdefg', 'ABCDEFG'],
    ['  a1b2 c3d4 !', 'A1B2-C3D4'],
    ['abcdefghi', 'ABCDEFGHI'],
  ])('%s reads as %s', (typed, code) => {
    expect(normaliseLinkCode(typed)).toBe(code);
  });
});
