// The service origins a build may talk to. The content security policy is computed from these at
// build time, so this module must stay free of browser-only code.
import {
  ENDPOINTS,
  environmentName,
  socketUrlFor,
  type BuildSettings,
  type EnvironmentName,
} from './environments.ts';

export { ENVIRONMENT_NAMES } from './environments.ts';

/** The service deployments an interface build can target. */
export type KorviEnvironment = EnvironmentName;

/** Build-time settings that choose the service; absent and blank values count as unset. */
export type OriginSettings = BuildSettings;

export { environmentName };

// The local service is reached under both loopback spellings, so both are allowed.
const EXTRA_ORIGINS: Readonly<Record<EnvironmentName, readonly string[]>> = {
  local: ['http://localhost:8080'],
  development: [],
  production: [],
};

/** The socket origin that belongs to an HTTP origin (https gives wss). */
export function socketOrigin(httpOrigin: string): string {
  return socketUrlFor(httpOrigin);
}

// Only the origin of an override is kept: it is what a policy can name, and parsing it keeps
// stray characters from a setting out of the policy text.
function overrideOrigin(name: string, value: string, schemes: readonly string[]): string {
  let parsed: URL;
  try {
    parsed = new URL(value);
  } catch {
    throw new Error(`${name} is not a URL: "${value}".`);
  }
  if (!schemes.includes(parsed.protocol)) {
    throw new Error(`${name} must start with ${schemes.join(' or ')}, not "${parsed.protocol}".`);
  }
  return parsed.origin;
}

/** The HTTP origins of the service API for these settings, the override replacing the defaults. */
export function apiOrigins(settings: OriginSettings): string[] {
  const environment = environmentName(settings);
  const override = settings.API_URL?.trim() ?? '';
  return override === ''
    ? [ENDPOINTS[environment], ...EXTRA_ORIGINS[environment]]
    : [overrideOrigin('API_URL', override, ['http:', 'https:'])];
}

/**
 * Every origin the interface connects to: each API origin and its socket counterpart, and the
 * socket override's origin when one is set.
 */
export function serviceOrigins(settings: OriginSettings): string[] {
  const origins = apiOrigins(settings).flatMap((origin) => [origin, socketOrigin(origin)]);
  const socket = settings.KORVI_WS_URL?.trim() ?? '';
  if (socket !== '') {
    const origin = overrideOrigin('KORVI_WS_URL', socket, ['ws:', 'wss:']);
    if (!origins.includes(origin)) {
      origins.push(origin);
    }
  }
  return origins;
}
