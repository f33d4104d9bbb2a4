import { describe, expect, it } from 'vitest';
import type { Role } from '../lib/api/organizations.ts';
import { badgeLetter, displayName, initials, mayManage } from './people.ts';

describe('names', () => {
  it.each([
    [{ email: 'ann@x.io', first_name: 'Ann', last_name: 'Lee' }, 'Ann Lee'],
    [{ email: 'ann@x.io', first_name: ' ', last_name: 'Lee' }, 'Lee'],
    [{ email: 'ann.lee@x.io', first_name: null, last_name: '' }, 'ann.lee'],
  ])('display name of %o is %s', (member, name) => {
    expect(displayName(member)).toBe(name);
  });

  it.each([
    ['Ann Lee', 'AL'],
    ['ann.lee', 'AL'],
    ['mary-jane_watson', 'MJ'],
    ['bob', 'BO'],
    ['x', 'X'],
    ['', '?'],
    ['  ..  ', '?'],
  ])('initials of %j are %s', (name, letters) => {
    expect(initials(name)).toBe(letters);
  });

  it('takes a badge letter from the trimmed name, W when empty', () => {
    expect([' acme', 'Éclair', '   '].map(badgeLetter)).toEqual(['A', 'É', 'W']);
  });
});

describe('mayManage', () => {
  const roles: Role[] = ['OWNER', 'ADMIN', 'MEMBER'];
  const allowed: Record<Role, Role[]> = {
    OWNER: ['ADMIN', 'MEMBER'],
    ADMIN: ['MEMBER'],
    MEMBER: [],
  };
  it.each(roles)('%s manages exactly its allowed roles', (actor) => {
    expect(roles.filter((target) => mayManage(actor, target))).toEqual(allowed[actor]);
  });
});
