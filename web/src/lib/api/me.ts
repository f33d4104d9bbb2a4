// The signed-in person's own account and settings.
import { api } from './caller.ts';

/** The signed-in person as `/api/v1/me` describes them. */
export interface WireMe {
  readonly id: string;
  readonly email: string;
  readonly created_at: string;
  readonly name?: string;
  readonly first_name?: string;
  readonly last_name?: string;
  readonly profile: { readonly first_name: string; readonly last_name: string };
}

/** The person's settings; the service always includes the notification switches. */
export interface WireSettings {
  readonly notifications: Readonly<Record<string, boolean>>;
  readonly [key: string]: unknown;
}

/** Body of a profile update. */
export interface ProfileBody {
  readonly first_name: string;
  readonly last_name: string;
}

/** The person's profile, settings and account. */
export const userApi = {
  /** Who is signed in. */
  me: async () => (await api.get('/api/v1/me')) as WireMe,
  /** Changes the name; answers the new `me`. */
  updateProfile: async (body: ProfileBody) => (await api.patch('/api/v1/me', body)) as WireMe,
  /** The personal settings. */
  settings: async () => (await api.get('/api/v1/me/settings')) as WireSettings,
  /** Changes top-level settings keys; answers the new settings. */
  updateSettings: async (body: Readonly<Record<string, unknown>>) =>
    (await api.patch('/api/v1/me/settings', body)) as WireSettings,
  /** Closes the account, checked by its password. */
  deleteAccount: (body: { readonly password: string }) => api.post('/api/v1/me/delete', body),
};
