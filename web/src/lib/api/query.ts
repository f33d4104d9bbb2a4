// Which filter values are dropped before a query is sent, and how identifiers enter paths.
import type { Query } from './client.ts';

/** A filter value as screens hold it before it is sent. */
export type FilterValue = string | number | boolean | null | undefined;

/** A map of filters; each surviving value is sent as text. */
export type Filters = Readonly<Record<string, FilterValue>>;

/** Which values a list operation leaves out of its query. */
export type FilterRule = 'A' | 'B' | 'C' | 'truthy';

const DROPS: Readonly<Record<FilterRule, (value: FilterValue) => boolean>> = {
  // Absent, empty text, null.
  A: (value) => value === undefined || value === '' || value === null,
  // Absent, empty text, null, false.
  B: (value) => value === undefined || value === '' || value === null || value === false,
  // Absent, empty text, false: null is sent as the text "null".
  C: (value) => value === undefined || value === '' || value === false,
  // Every falsy value, zero included.
  truthy: (value) => !value,
};

/** The filters that survive the rule, every value as text, in the map's order. */
export function filterQuery(filters: Filters | undefined, rule: FilterRule): Query {
  const drop = DROPS[rule];
  const query: Record<string, string> = {};
  for (const [name, value] of Object.entries(filters ?? {})) {
    if (!drop(value)) {
      query[name] = String(value);
    }
  }
  return query;
}

/** The query, or none when nothing is left, so the path carries no bare question mark. */
export function nonEmpty(query: Query): Query | undefined {
  return Object.keys(query).length === 0 ? undefined : query;
}

/** An identifier made safe to stand as one path segment. */
export function segment(id: string): string {
  return encodeURIComponent(id);
}

/** A query written into a path, for the operations whose path carries it. */
export function pathWithQuery(path: string, query: Query): string {
  return `${path}?${new URLSearchParams(query).toString()}`;
}
