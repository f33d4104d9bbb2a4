// Wire records of the crew as the service sends them. They are read where the answers arrive, in
// the API catalogue, and named here as well for the crew's own modules.

export type { AccessType, WireAgent } from '../lib/api/agents.ts';
export type { WireDepartment } from '../lib/api/departments.ts';
export type { WireGroup } from '../lib/api/groups.ts';
export type { WireMemory } from '../lib/api/memory.ts';
export type { PinKind, WirePin } from '../lib/api/pins.ts';
