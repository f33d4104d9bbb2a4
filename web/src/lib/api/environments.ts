// The service deployments a build can talk to, and how the build-time settings pick one. Kept free
// of browser-only code: the build itself reads this table to write the page policy.

/** The service deployments an interface build can target. */
export type EnvironmentName = 'local' | 'development' | 'production';

/** Deployment names in the order they are listed to people. */
export const ENVIRONMENT_NAMES: readonly EnvironmentName[] = ['local', 'development', 'production'];

/** The default API base URL of each deployment; socket URLs are derived from these. */
export const ENDPOINTS: Readonly<Record<EnvironmentName, string>> = {
  local: 'http://127.0.0.1:8080',
  development: 'https://api.dev.korvi.app',
  production: 'https://api.korvi.app',
};

/** Where the table lives, named in the message that asks for a missing URL. */
export const ENDPOINTS_SOURCE = 'src/lib/api/environments';

/** The path of the chat socket under the API base URL. */
export const CHAT_SOCKET_PATH = '/api/v1/chat/ws';

/** Build-time settings that choose the service; absent and blank values count as unset. */
export interface BuildSettings {
  readonly KORVI_ENV?: string | undefined;
  readonly API_URL?: string | undefined;
  readonly KORVI_WS_URL?: string | undefined;
}

/** The resolved environment: which deployment, its API base URL and its chat socket URL. */
export interface EnvironmentRecord {
  readonly environment: EnvironmentName;
  /** An origin without a trailing slash; every API path is appended to it. */
  readonly apiUrl: string;
  readonly wsUrl: string;
}

function isEnvironmentName(name: string): name is EnvironmentName {
  return (ENVIRONMENT_NAMES as readonly string[]).includes(name);
}

/** Picks the deployment named by the settings; an empty name means the local service. */
export function environmentName(settings: BuildSettings): EnvironmentName {
  const name = settings.KORVI_ENV?.trim() ?? '';
  if (name === '') {
    return 'local';
  }
  if (!isEnvironmentName(name)) {
    throw new Error(`KORVI_ENV is "${name}"; use one of ${ENVIRONMENT_NAMES.join(', ')}.`);
  }
  return name;
}

/** The socket URL that belongs to an HTTP URL (https gives wss). */
export function socketUrlFor(httpUrl: string): string {
  return httpUrl.replace(/^http/, 'ws');
}

/** The API base URL of the settings, the override replacing the table's URL, without trailing slashes. */
export function apiBaseUrl(settings: BuildSettings): string {
  const environment = environmentName(settings);
  const override = settings.API_URL?.trim() ?? '';
  const url = (override === '' ? ENDPOINTS[environment] : override).replace(/\/+$/, '');
  if (url === '') {
    throw new Error(
      `The ${environment} API URL is not set yet: add it to ENDPOINTS in ${ENDPOINTS_SOURCE}, or set API_URL.`,
    );
  }
  return url;
}

/** Resolves the build-time settings into the environment record, or throws the reason it cannot. */
export function resolveEnvironment(settings: BuildSettings): EnvironmentRecord {
  const environment = environmentName(settings);
  const apiUrl = apiBaseUrl(settings);
  const socketOverride = settings.KORVI_WS_URL?.trim() ?? '';
  const wsUrl = socketOverride === '' ? socketUrlFor(apiUrl) + CHAT_SOCKET_PATH : socketOverride;
  return { environment, apiUrl, wsUrl };
}
