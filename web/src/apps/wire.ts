// The service's app records, decoded where they arrive.
import { answer } from '../lib/api/answer.ts';
import { mcpApi } from '../lib/api/mcp.ts';
import { array, bool, map, nullable, object, optional, str, type Decoder } from '../lib/decode.ts';

/** An account connected to an app, the person's own (`USER`) or the workspace's. */
export interface Connection {
  readonly id: string;
  readonly serverId: string;
  readonly ownerType: string;
  readonly status: string;
  readonly accountLabel: string;
  readonly canRemove: boolean;
}

/** An app of the workspace's catalog, with the workspace's and the person's connections. */
export interface App {
  readonly id: string;
  readonly key: string;
  readonly name: string;
  readonly description: string;
  readonly icon: string;
  readonly iconUrl: string | undefined;
  readonly category: string | undefined;
  readonly docsUrl: string | undefined;
  readonly kind: string;
  readonly connectable: boolean;
  readonly authType: string;
  readonly canConnectWorkspace: boolean;
  readonly workspaceConnection: Connection | undefined;
  readonly personalConnection: Connection | undefined;
}

/** A tool an app offers a bot. */
export interface AppTool {
  readonly name: string;
  readonly title: string;
  readonly description: string;
  readonly readOnly: boolean;
}

/** One app as a bot has it. */
export interface BotApp {
  readonly id: string;
  readonly key: string;
  readonly name: string;
  readonly description: string;
  readonly icon: string;
  readonly iconUrl: string | undefined;
  readonly authType: string;
  readonly builtIn: boolean;
  readonly enabled: boolean;
  readonly allowedTools: readonly string[] | null;
  readonly connectionId: string;
  readonly connection: { readonly accountLabel: string; readonly ownerType: string } | undefined;
  readonly usable: boolean;
  readonly needsConnection: string | undefined;
  readonly tools: readonly AppTool[];
}

/** One app's setting as a write sends it. */
export interface AppSetting {
  readonly server_id: string;
  readonly enabled: boolean;
  readonly allowed_tools: readonly string[] | null;
  readonly connection_id?: string;
}

const blankToUndefined = (text: string | null | undefined): string | undefined =>
  text === null || text === undefined || text === '' ? undefined : text;

const connection: Decoder<Connection> = map(
  object({
    id: str,
    server_id: str,
    owner_type: str,
    status: str,
    account_label: optional(nullable(str)),
    can_remove: optional(bool),
  }),
  (c) => ({
    id: c.id,
    serverId: c.server_id,
    ownerType: c.owner_type,
    status: c.status,
    accountLabel: c.account_label ?? '',
    canRemove: c.can_remove === true,
  }),
);

const app: Decoder<App> = map(
  object({
    id: str,
    key: str,
    name: str,
    description: optional(nullable(str)),
    icon: optional(nullable(str)),
    icon_url: optional(nullable(str)),
    category: optional(nullable(str)),
    docs_url: optional(nullable(str)),
    kind: optional(nullable(str)),
    connectable: optional(nullable(bool)),
    auth_type: optional(nullable(str)),
    can_connect_workspace: optional(nullable(bool)),
    workspace_connection: optional(nullable(connection)),
    personal_connection: optional(nullable(connection)),
  }),
  (a) => ({
    id: a.id,
    key: a.key,
    name: a.name,
    description: a.description ?? '',
    icon: a.icon ?? '',
    iconUrl: blankToUndefined(a.icon_url),
    category: blankToUndefined(a.category),
    docsUrl: blankToUndefined(a.docs_url),
    kind: a.kind ?? '',
    connectable: a.connectable !== false,
    authType: a.auth_type ?? '',
    canConnectWorkspace: a.can_connect_workspace === true,
    workspaceConnection: a.workspace_connection ?? undefined,
    personalConnection: a.personal_connection ?? undefined,
  }),
);

const tool: Decoder<AppTool> = map(
  object({
    name: str,
    title: optional(nullable(str)),
    description: optional(nullable(str)),
    read_only: optional(nullable(bool)),
  }),
  (t) => ({
    name: t.name,
    title: t.title ?? t.name,
    description: t.description ?? '',
    readOnly: t.read_only === true,
  }),
);

const botApp: Decoder<BotApp> = map(
  object({
    id: str,
    key: str,
    name: str,
    description: optional(nullable(str)),
    icon: optional(nullable(str)),
    icon_url: optional(nullable(str)),
    auth_type: optional(nullable(str)),
    built_in: optional(nullable(bool)),
    enabled: bool,
    allowed_tools: optional(nullable(array(str))),
    connection_id: optional(nullable(str)),
    connection: optional(
      nullable(object({ account_label: optional(nullable(str)), owner_type: str })),
    ),
    usable: bool,
    needs_connection: optional(nullable(str)),
    tools: optional(nullable(array(tool))),
  }),
  (b) => ({
    id: b.id,
    key: b.key,
    name: b.name,
    description: b.description ?? '',
    icon: b.icon ?? '',
    iconUrl: blankToUndefined(b.icon_url),
    authType: b.auth_type ?? '',
    builtIn: b.built_in === true,
    enabled: b.enabled,
    allowedTools: b.allowed_tools ?? null,
    connectionId: b.connection_id ?? '',
    connection:
      b.connection === null || b.connection === undefined
        ? undefined
        : { accountLabel: b.connection.account_label ?? '', ownerType: b.connection.owner_type },
    usable: b.usable,
    needsConnection: blankToUndefined(b.needs_connection),
    tools: b.tools ?? [],
  }),
);

const botApps: Decoder<readonly BotApp[]> = map(
  object({ servers: array(botApp) }),
  (a) => a.servers,
);

/** The decoded app calls. */
export const appsApi = {
  /** The workspace's apps with their connections. */
  apps: (org: string): Promise<readonly App[]> => answer(array(app), mcpApi.servers(org)),
  /** The workspace's connections the person may see. */
  connections: (org: string): Promise<readonly Connection[]> =>
    answer(array(connection), mcpApi.connections(org)),
  /** A bot's apps. */
  botApps: (botId: string): Promise<readonly BotApp[]> =>
    answer(botApps, mcpApi.agentServers(botId)),
  /** Writes a bot's app settings; answers its new list. */
  setBotApps: (botId: string, servers: readonly AppSetting[]): Promise<readonly BotApp[]> =>
    answer(botApps, mcpApi.setAgentServers(botId, { servers })),
  /** Starts a sign-in; answers the address to open in the browser. */
  startSignIn: (body: {
    readonly server_id: string;
    readonly owner_type: 'USER' | 'WORKSPACE';
    readonly org_id: string;
  }): Promise<string> =>
    answer(
      map(object({ authorize_url: str }), (a) => a.authorize_url),
      mcpApi.startConnection(body),
    ),
  /** Disconnects an account. */
  disconnect: (id: string): Promise<unknown> => mcpApi.disconnect(id),
};
