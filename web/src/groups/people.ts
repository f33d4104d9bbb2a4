// The workspace's people a group can take: active members other than the signed-in person.
import { useEffect, useState } from 'react';
import { organizationsApi, type WireMember } from '../lib/api/organizations.ts';

/** A member a group can take, with the name shown for them. */
export interface Candidate {
  readonly userId: string;
  readonly name: string;
  readonly email: string;
}

/** First and last name, else the part of the address before "@". */
export function memberName(m: WireMember): string {
  const name = `${m.first_name ?? ''} ${m.last_name ?? ''}`.trim();
  return name === '' ? (m.email.split('@')[0] ?? m.email) : name;
}

/** The workspace's active members other than `me`, loaded once per workspace. */
export function useActiveMembers(org: string, me: string | undefined): readonly Candidate[] {
  const [members, setMembers] = useState<readonly Candidate[]>([]);
  useEffect(() => {
    let current = true;
    organizationsApi
      .detail(org)
      .then((detail) => {
        if (!current) {
          return;
        }
        const out: Candidate[] = [];
        for (const m of detail.members) {
          if (m.status === 'ACTIVE' && m.user_id !== null && m.user_id !== me) {
            out.push({ userId: m.user_id, name: memberName(m), email: m.email });
          }
        }
        setMembers(out);
      })
      .catch(() => {
        // Without the member list a group is made of bots only; the dialog still works.
      });
    return () => {
      current = false;
    };
  }, [org, me]);
  return members;
}
