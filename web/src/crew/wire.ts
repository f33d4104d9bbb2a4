// Wire records of the crew as the service sends them.

/** What the signed-in person may do with a bot. */
export type AccessType = 'OWNER' | 'EDITOR' | 'VIEWER';

/** A bot record. */
export interface WireAgent {
  readonly id: string;
  readonly name: string;
  readonly title: string;
  readonly instruction: string;
  readonly icon: string;
  readonly model: string;
  readonly access_type: AccessType;
  readonly created_at: string;
  readonly updated_at: string;
  readonly last_chat_at?: string;
  readonly category?: { readonly key: string; readonly name: string };
  readonly upgrade_available?: boolean;
  readonly source_template_id?: string;
  readonly source_version?: number;
  readonly published_template_id?: string;
}

/** A department of the crew list. */
export interface WireDepartment {
  readonly id: string;
  readonly name: string;
  readonly position: number;
  readonly bot_ids: readonly string[];
  readonly group_ids: readonly string[];
}

/** What can be pinned. */
export type PinKind = 'bot' | 'group' | 'department';

/** A pin at the top of the crew list. */
export interface WirePin {
  readonly kind: PinKind;
  readonly id: string;
  readonly position: number;
}

/** A group chat, as far as the crew list needs it. */
export interface WireGroup {
  readonly id: string;
  readonly name: string;
  readonly agent_ids?: readonly string[];
}

/** A memory item. */
export interface WireMemory {
  readonly id: string;
  readonly content: string;
  readonly source: string;
  readonly updated_at: string;
}
