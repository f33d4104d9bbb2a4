import { resolveEnvironment, type EnvironmentRecord } from './environments.ts';

/**
 * The environment this build talks to, fixed when the build was made. Resolving it here, while
 * the main module loads, means a build with bad settings stops before anything renders.
 */
export const buildEnvironment: EnvironmentRecord = resolveEnvironment({
  KORVI_ENV: import.meta.env.KORVI_ENV,
  API_URL: import.meta.env.API_URL,
  KORVI_WS_URL: import.meta.env.KORVI_WS_URL,
});

/** The API base URL every request path is appended to. */
export const API_BASE_URL = buildEnvironment.apiUrl;

/** The chat socket URL. */
export const CHAT_SOCKET_URL = buildEnvironment.wsUrl;
