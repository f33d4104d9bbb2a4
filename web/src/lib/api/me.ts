// The signed-in person's own account and settings.
import { dict, bool, object, openObject, optional, str, type Decoder } from '../decode.ts';
import { answer } from './answer.ts';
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

/** Reads a `me` answer. */
export const wireMe: Decoder<WireMe> = object({
  id: str,
  email: str,
  created_at: str,
  name: optional(str),
  first_name: optional(str),
  last_name: optional(str),
  profile: object({ first_name: str, last_name: str }),
});

/** The person's settings; the service always includes the notification switches. */
export interface WireSettings {
  readonly notifications: Readonly<Record<string, boolean>>;
  readonly [key: string]: unknown;
}

// Settings are sent back with single keys changed, so keys the page does not know are kept.
const wireSettings: Decoder<WireSettings> = openObject({ notifications: dict(bool) });

/** Body of a profile update. */
export interface ProfileBody {
  readonly first_name: string;
  readonly last_name: string;
}

/** The person's profile, settings and account. */
export const userApi = {
  /** Who is signed in. */
  me: () => answer(wireMe, api.get('/api/v1/me')),
  /** Changes the name; answers the new `me`. */
  updateProfile: (body: ProfileBody) => answer(wireMe, api.patch('/api/v1/me', body)),
  /** The personal settings. */
  settings: () => answer(wireSettings, api.get('/api/v1/me/settings')),
  /** Changes top-level settings keys; answers the new settings. */
  updateSettings: (body: Readonly<Record<string, unknown>>) =>
    answer(wireSettings, api.patch('/api/v1/me/settings', body)),
  /** Closes the account, checked by its password. */
  deleteAccount: (body: { readonly password: string }) => api.post('/api/v1/me/delete', body),
};
