// The invites waiting for the signed-in person, with joining and declining.
import { useCallback } from 'react';
import { errorCode } from '../lib/api/errors.ts';
import { organizationsApi, type WireInvite } from '../lib/api/organizations.ts';
import { useResource } from '../state/use-resource.ts';

/** The person's open invites and what can be done with them. */
export interface InviteList {
  readonly invites: readonly WireInvite[];
  readonly loaded: boolean;
  /** Joins; answers the membership, or nothing when the invite was withdrawn. */
  readonly accept: (invite: WireInvite) => Promise<WireInvite | undefined>;
  /** Declines; a withdrawn invite counts as declined. */
  readonly decline: (invite: WireInvite) => Promise<void>;
}

/** Loads the invites of a person through the page cache. */
export function useInvites(userId: string): InviteList {
  const { data, setData } = useResource(`invites:${userId}`, () => organizationsApi.invites());
  const drop = useCallback(
    (invite: WireInvite) => {
      setData((list) => list?.filter((i) => i.member_id !== invite.member_id));
    },
    [setData],
  );
  const accept = useCallback(
    async (invite: WireInvite) => {
      try {
        const joined = await organizationsApi.acceptInvite(invite.member_id);
        drop(invite);
        return joined;
      } catch (error) {
        if (errorCode(error) === 'NOT_FOUND') {
          drop(invite);
          return undefined;
        }
        throw error;
      }
    },
    [drop],
  );
  const decline = useCallback(
    async (invite: WireInvite) => {
      try {
        await organizationsApi.declineInvite(invite.member_id);
      } catch (error) {
        if (errorCode(error) !== 'NOT_FOUND') {
          throw error;
        }
      }
      drop(invite);
    },
    [drop],
  );
  return { invites: data ?? [], loaded: data !== undefined, accept, decline };
}
