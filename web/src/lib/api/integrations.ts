// Chat platforms a workspace's bots answer on.
import { api } from './caller.ts';
import { segment as s } from './query.ts';

const workspace = (id: string): string => `/api/v1/integrations/workspaces/${s(id)}`;

/** Chat-platform workspaces, their bots and linked people. */
export const integrationsApi = {
  /** Connected chat platforms of a workspace. */
  overview: (org: string) => api.get('/api/v1/integrations', { org_id: org }),
  /** Starts installing the Slack app; answers where to go. */
  slackInstall: (org: string) => api.post('/api/v1/integrations/slack/install', { org_id: org }),
  /** A code that connects a Teams team. */
  teamsConnectCode: (org: string) =>
    api.post('/api/v1/integrations/teams/connect-code', { org_id: org }),
  /** Chooses the bots present in a chat-platform workspace. */
  setBots: (id: string, body: unknown) => api.put(`${workspace(id)}/bots`, body),
  /** People of a chat-platform workspace and whom they are linked to. */
  people: (id: string) => api.get(`${workspace(id)}/people`),
  /** Links a chat-platform person to a member. */
  linkPerson: (id: string, person: string, userId: string) =>
    api.put(`${workspace(id)}/people/${s(person)}`, { user_id: userId }),
  /** Unlinks a chat-platform person. */
  unlinkPerson: (id: string, person: string) => api.delete(`${workspace(id)}/people/${s(person)}`),
  /** Claims a link code that a chat platform gave the person. */
  claim: (code: string) => api.post('/api/v1/integrations/links/claim', { code }),
  /** Disconnects a chat-platform workspace. */
  disconnect: (id: string) => api.delete(workspace(id)),
};
