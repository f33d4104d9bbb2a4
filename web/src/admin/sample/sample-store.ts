// The sample store behind the Model keys and Security pages until the service offers them: one
// record per workspace made on first use and kept in memory, answering every operation after
// 250 ms with a copy so screens never share objects with it. Its operations are the ones the
// service calls will keep.

/** A model provider's key, of which only the last four characters are kept. */
export interface ModelKey {
  readonly id: string;
  readonly provider: string;
  readonly last4: string;
  readonly addedAt: string;
}

/** The workspace's security settings. */
export interface SecuritySettings {
  readonly ssoRequired: boolean;
  readonly screenshotRetentionDays: number;
}

/** The workspace's sample plan, which decides whether single sign-on can be required. */
export interface SamplePlan {
  readonly planId: string;
}

/** A device signed in to the person's account. */
export interface Device {
  readonly id: string;
  readonly name: string;
  readonly location: string;
  readonly lastActiveAt: string;
  readonly current: boolean;
}

/** A model provider as the key form offers it. */
export interface Provider {
  readonly id: string;
  readonly name: string;
  readonly placeholder: string;
}

/** The providers, in the order the form offers them. */
export const PROVIDERS: readonly Provider[] = [
  { id: 'anthropic', name: 'Anthropic', placeholder: 'sk-ant-api03-…' },
  { id: 'openai', name: 'OpenAI', placeholder: 'sk-proj-…' },
  { id: 'bedrock', name: 'Amazon Bedrock', placeholder: 'AKIA…:secret access key' },
];

/** A provider's name; an id without an entry is shown as itself. */
export function providerName(id: string): string {
  return PROVIDERS.find((p) => p.id === id)?.name ?? id;
}

// Which sample plans let a workspace require single sign-on.
const PLAN_SSO: Readonly<Record<string, boolean>> = {
  starter: false,
  team: false,
  enterprise: true,
};

/** Whether a sample plan lets a workspace require single sign-on; unknown plans are `starter`. */
export function planAllowsSso(planId: string): boolean {
  return PLAN_SSO[planId] ?? false;
}

/** The screenshot retention choices, in days. */
export const RETENTION_DAYS = [7, 30, 90, 365] as const;

/** How a retention choice reads. */
export function retentionLabel(days: number): string {
  return days === 365 ? '1 year' : `${days} days`;
}

/** The rules every bot follows, always on. */
export const WORKSPACE_RULES = [
  'Bots ask before spending money',
  'Bots ask before deleting anything',
] as const;

const DELAY_MS = 250;
const MINUTE = 60_000;

interface WorkspaceRecord {
  keys: ModelKey[];
  security: SecuritySettings;
  plan: SamplePlan;
}

function copy<T>(value: T): T {
  return structuredClone(value);
}

function later<T>(value: () => T): Promise<T> {
  return new Promise((resolve) => {
    setTimeout(() => {
      resolve(copy(value()));
    }, DELAY_MS);
  });
}

/** The store's operations, each answering after 250 ms. */
export interface SampleStore {
  listKeys: (workspaceId: string) => Promise<ModelKey[]>;
  addKey: (workspaceId: string, provider: string, key: string) => Promise<ModelKey>;
  removeKey: (workspaceId: string, keyId: string) => Promise<void>;
  getSecurity: (workspaceId: string) => Promise<SecuritySettings>;
  updateSecurity: (
    workspaceId: string,
    changes: Partial<SecuritySettings>,
  ) => Promise<SecuritySettings>;
  getPlan: (workspaceId: string) => Promise<SamplePlan>;
  devices: () => Promise<Device[]>;
  signOutDevice: (deviceId: string) => Promise<void>;
}

/** Makes a store with its seed; `now` gives the clock its seed dates are counted back from. */
export function createSampleStore(now: () => number = Date.now): SampleStore {
  const records = new Map<string, WorkspaceRecord>();
  // Key ids count up across every workspace of the page; the seed keys take the first numbers.
  let nextKey = 1;
  const record = (workspaceId: string): WorkspaceRecord => {
    let found = records.get(workspaceId);
    if (found === undefined) {
      found = {
        keys: [
          {
            id: `k${nextKey++}`,
            provider: 'anthropic',
            last4: 'x7Qa',
            addedAt: new Date(now() - 30 * 24 * 60 * MINUTE).toISOString(),
          },
        ],
        security: { ssoRequired: false, screenshotRetentionDays: 30 },
        plan: { planId: 'team' },
      };
      records.set(workspaceId, found);
    }
    return found;
  };
  const ago = (minutes: number): string => new Date(now() - minutes * MINUTE).toISOString();
  let devices: Device[] = [
    {
      id: 'd1',
      name: 'This computer · Korvi desktop',
      location: 'Bengaluru, India',
      lastActiveAt: ago(0),
      current: true,
    },
    {
      id: 'd2',
      name: 'iPhone 16 · Korvi for iOS',
      location: 'Bengaluru, India',
      lastActiveAt: ago(42),
      current: false,
    },
    {
      id: 'd3',
      name: 'Windows PC · Korvi desktop',
      location: 'Mumbai, India',
      lastActiveAt: ago(1560),
      current: false,
    },
  ];
  return {
    listKeys: (workspaceId) => later(() => record(workspaceId).keys),
    addKey: (workspaceId, provider, key) =>
      later(() => {
        const r = record(workspaceId);
        const made: ModelKey = {
          id: `k${nextKey++}`,
          provider,
          last4: key.trim().slice(-4),
          addedAt: new Date(now()).toISOString(),
        };
        r.keys = [...r.keys.filter((k) => k.provider !== provider), made];
        return made;
      }),
    removeKey: (workspaceId, keyId) =>
      later(() => {
        const r = record(workspaceId);
        r.keys = r.keys.filter((k) => k.id !== keyId);
        return undefined;
      }),
    getSecurity: (workspaceId) => later(() => record(workspaceId).security),
    updateSecurity: (workspaceId, changes) =>
      later(() => {
        const r = record(workspaceId);
        r.security = { ...r.security, ...changes };
        return r.security;
      }),
    getPlan: (workspaceId) => later(() => record(workspaceId).plan),
    devices: () => later(() => devices),
    signOutDevice: (deviceId) =>
      later(() => {
        devices = devices.filter((d) => d.id !== deviceId || d.current);
        return undefined;
      }),
  };
}

/** The page's sample store: every page load starts from the seed. */
export const sampleStore: SampleStore = createSampleStore();
