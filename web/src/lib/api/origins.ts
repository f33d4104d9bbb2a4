// The service origins a build may talk to. The content security policy is computed from these at
// build time, so this module must stay free of browser-only code.

/** The service deployments an interface build can target. */
export type KorviEnvironment = 'local' | 'development' | 'production';

/** Deployment names in the order they are listed to people. */
export const ENVIRONMENT_NAMES: readonly KorviEnvironment[] = [
  'local',
  'development',
  'production',
];

// The local service is reached under both loopback spellings, so both are allowed.
const DEFAULT_API_ORIGINS: Readonly<Record<KorviEnvironment, readonly string[]>> = {
  local: ['http://127.0.0.1:8080', 'http://localhost:8080'],
  development: ['https://api.dev.korvi.app'],
  production: ['https://api.korvi.app'],
};

/** Build-time settings that choose the service; absent and blank values count as unset. */
export interface OriginSettings {
  readonly KORVI_ENV?: string | undefined;
  readonly API_URL?: string | undefined;
}

function isEnvironment(name: string): name is KorviEnvironment {
  return (ENVIRONMENT_NAMES as readonly string[]).includes(name);
}

/** Picks the deployment named by the settings; an empty name means the local service. */
export function environmentName(settings: OriginSettings): KorviEnvironment {
  const name = settings.KORVI_ENV?.trim() ?? '';
  if (name === '') {
    return 'local';
  }
  if (!isEnvironment(name)) {
    throw new Error(`KORVI_ENV is "${name}"; use one of ${ENVIRONMENT_NAMES.join(', ')}.`);
  }
  return name;
}

/** The socket origin that belongs to an HTTP origin (https gives wss). */
export function socketOrigin(httpOrigin: string): string {
  return httpOrigin.replace(/^http/, 'ws');
}

// Only the origin of an override is kept: it is what a policy can name, and parsing it keeps
// stray characters from a setting out of the policy text.
function overrideOrigin(apiUrl: string): string {
  let parsed: URL;
  try {
    parsed = new URL(apiUrl);
  } catch {
    throw new Error(`API_URL is not a URL: "${apiUrl}".`);
  }
  if (parsed.protocol !== 'http:' && parsed.protocol !== 'https:') {
    throw new Error(`API_URL must start with http: or https:, not "${parsed.protocol}".`);
  }
  return parsed.origin;
}

/** The HTTP origins of the service API for these settings, the override replacing the defaults. */
export function apiOrigins(settings: OriginSettings): string[] {
  const environment = environmentName(settings);
  const override = settings.API_URL?.trim() ?? '';
  return override === '' ? [...DEFAULT_API_ORIGINS[environment]] : [overrideOrigin(override)];
}

/** Every origin the interface connects to: each API origin and its socket counterpart. */
export function serviceOrigins(settings: OriginSettings): string[] {
  return apiOrigins(settings).flatMap((origin) => [origin, socketOrigin(origin)]);
}
