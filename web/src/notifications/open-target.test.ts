import { describe, expect, it } from 'vitest';
import { targetOf } from './open-target.ts';
import { note } from './test-fakes.ts';

const mine = (orgId: string) => orgId === 'org1' || orgId === 'org2';

describe('targetOf', () => {
  it.each([
    [
      'group of this workspace',
      { org_id: 'org1', data: { screen: 'group', group_id: 'g' } },
      { kind: 'group', groupId: 'g' },
    ],
    [
      'group of no workspace',
      { data: { screen: 'group', group_id: 'g' } },
      { kind: 'group', groupId: 'g' },
    ],
    [
      'group of another workspace switches',
      { org_id: 'org2', data: { screen: 'group', group_id: 'g' } },
      { kind: 'switch', orgId: 'org2' },
    ],
    [
      'routine here, at its turn',
      { org_id: 'org1', data: { screen: 'routine', routine_id: 'r', turn_id: 't' } },
      { kind: 'routine', routineId: 'r', turnId: 't' },
    ],
    [
      'routine of another workspace switches',
      { org_id: 'org2', data: { screen: 'routine', routine_id: 'r' } },
      { kind: 'switch', orgId: 'org2' },
    ],
    [
      'routine of a workspace the person lacks opens here',
      { org_id: 'gone', data: { screen: 'routine', routine_id: 'r' } },
      { kind: 'routine', routineId: 'r', turnId: undefined },
    ],
    ['invites', { org_id: 'org2', data: { screen: 'invites' } }, { kind: 'invites' }],
    [
      'bot of another workspace switches',
      { org_id: 'org2', agent_id: 'nova' },
      { kind: 'switch', orgId: 'org2' },
    ],
    [
      'bot named in the hints',
      { org_id: 'org1', data: { agent_id: 'nova' } },
      { kind: 'crew', botId: 'nova' },
    ],
    ['no bot', { kind: 'digest' }, { kind: 'crew', botId: undefined }],
  ] as const)('%s', (_name, extra, target) => {
    expect(targetOf(note('n', extra), 'org1', mine)).toEqual(target);
  });
});
