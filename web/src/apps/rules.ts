// The rules of apps: who can use one, who manages connections, and what a settings write sends.
import type { App, AppSetting, BotApp, Connection } from './wire.ts';

/** A workspace as far as managing its connections goes. */
export interface WorkspaceRole {
  readonly type: 'INDIVIDUAL' | 'TEAM';
  readonly role: string;
}

/** An app chosen for a bot before the bot exists. */
export interface AppPick {
  readonly id: string;
  readonly name: string;
  readonly connectionId: string | undefined;
}

const active = (c: Connection | undefined): boolean => c?.status === 'ACTIVE';

/** Whether the person can use the app: it needs no sign-in, or one of its connections is active. */
export function isUsable(app: App): boolean {
  return (
    app.authType !== 'OAUTH' || active(app.personalConnection) || active(app.workspaceConnection)
  );
}

/** Owners and admins of a shared workspace manage the connections made for all of it. */
export function isManager(workspace: WorkspaceRole): boolean {
  return workspace.type === 'TEAM' && (workspace.role === 'OWNER' || workspace.role === 'ADMIN');
}

/** Whether the person may connect the app for the whole workspace. */
export function mayConnectWorkspace(app: App, workspace: WorkspaceRole): boolean {
  return isManager(workspace) && app.canConnectWorkspace;
}

/** The pick for an app: its active personal connection, else the workspace's, else none. */
export function appPick(app: App): AppPick {
  const connection = active(app.personalConnection)
    ? app.personalConnection
    : active(app.workspaceConnection)
      ? app.workspaceConnection
      : undefined;
  return { id: app.id, name: app.name, connectionId: connection?.id };
}

const keep = (entry: BotApp): AppSetting => ({
  server_id: entry.id,
  enabled: entry.enabled,
  allowed_tools: entry.allowedTools,
});

/** What changes for one app: its switch, and the account picked for it ("" for none). */
export interface AppChange {
  readonly enabled?: boolean;
  readonly connectionId?: string;
}

/**
 * The write for one app changed on a bot: every other non-built-in app that is on, as shown,
 * keeping its switch and tools, and the changed app with its new switch and picked account.
 */
export function settingsForChange(
  shown: readonly BotApp[],
  changedId: string,
  change: AppChange,
): AppSetting[] {
  const out: AppSetting[] = [];
  for (const entry of shown) {
    if (entry.builtIn) {
      continue;
    }
    if (entry.id !== changedId) {
      if (entry.enabled) {
        out.push(keep(entry));
      }
      continue;
    }
    out.push({
      ...keep(entry),
      enabled: change.enabled ?? entry.enabled,
      ...(change.connectionId === undefined ? {} : { connection_id: change.connectionId }),
    });
  }
  return out;
}

/**
 * The write that switches an app on for a bot with a new connection after a sign-in; an app the
 * bot's list lacks is added on, for every tool.
 */
export function settingsForConnect(
  current: readonly BotApp[],
  serverId: string,
  connectionId: string,
): AppSetting[] {
  const out: AppSetting[] = [];
  let found = false;
  for (const entry of current) {
    if (entry.builtIn) {
      continue;
    }
    if (entry.id === serverId) {
      found = true;
      out.push({ ...keep(entry), enabled: true, connection_id: connectionId });
    } else if (entry.enabled) {
      out.push(keep(entry));
    }
  }
  if (!found) {
    out.push({
      server_id: serverId,
      enabled: true,
      allowed_tools: null,
      connection_id: connectionId,
    });
  }
  return out;
}

/**
 * The write that applies app picks to a new bot: every non-built-in app of the bot with its
 * current state, picked ones on with the pick's connection, and picks it lacks added on.
 */
export function settingsForPicks(
  current: readonly BotApp[],
  picks: readonly AppPick[],
): AppSetting[] {
  const withConnection = (pick: AppPick): { connection_id?: string } =>
    pick.connectionId === undefined ? {} : { connection_id: pick.connectionId };
  const out: AppSetting[] = current
    .filter((entry) => !entry.builtIn)
    .map((entry) => {
      const pick = picks.find((p) => p.id === entry.id);
      return pick === undefined
        ? keep(entry)
        : { ...keep(entry), enabled: true, ...withConnection(pick) };
    });
  for (const pick of picks) {
    if (!current.some((entry) => entry.id === pick.id)) {
      out.push({ server_id: pick.id, enabled: true, allowed_tools: null, ...withConnection(pick) });
    }
  }
  return out;
}

/**
 * A link code as typed, made canonical: upper case, letters and digits only, and a hyphen after
 * the fourth when eight remain.
 */
export function normaliseLinkCode(typed: string): string {
  const bare = typed.toUpperCase().replace(/[^A-Z0-9]/g, '');
  return bare.length === 8 ? `${bare.slice(0, 4)}-${bare.slice(4)}` : bare;
}

/** What the bot's app row says under its name. */
export function botAppNote(entry: BotApp): string {
  if (entry.usable) {
    return entry.description;
  }
  return entry.needsConnection === 'reconnect'
    ? 'Its account expired. Reconnect it to keep using it.'
    : 'Needs an account before the bot can use it.';
}
