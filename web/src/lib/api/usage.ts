// Weekly usage limits of a workspace.
import { api } from './caller.ts';
import { segment as s } from './query.ts';

const usage = (org: string): string => `/api/v1/organizations/${s(org)}/usage`;

/** Usage figures and limit settings. */
export const usageApi = {
  /** This week's usage and limits. */
  summary: (org: string) => api.get(usage(org)),
  /** Changes the limit settings. */
  updateSettings: (org: string, body: unknown) => api.put(`${usage(org)}/settings`, body),
};
