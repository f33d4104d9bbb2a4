// The table view's rules that need no page: the header and body, the sort cycle and the order.

/** Most body rows the table view draws. */
export const TABLE_MAX_SHOWN = 1000;

/** A column's sort: none, then ascending, then descending, then none again. */
export type SortDirection = 'none' | 'ascending' | 'descending';

/** The sort a column has after its header is clicked. */
export function nextSort(direction: SortDirection): SortDirection {
  switch (direction) {
    case 'none':
      return 'ascending';
    case 'ascending':
      return 'descending';
    case 'descending':
      return 'none';
  }
}

// A cell read as a number once commas and spaces are taken out, else undefined.
function asNumber(cell: string): number | undefined {
  const bare = cell.replace(/[,\s]/g, '');
  if (bare === '') {
    return undefined;
  }
  const value = Number(bare);
  return Number.isFinite(value) ? value : undefined;
}

const collator = new Intl.Collator(undefined, { numeric: true, sensitivity: 'base' });

/** Orders two cells: as numbers when both read as numbers, else as text with numeric runs. */
export function compareCells(a: string, b: string): number {
  const x = asNumber(a);
  const y = asNumber(b);
  if (x !== undefined && y !== undefined) {
    return x - y;
  }
  return collator.compare(a, b);
}

/** The body rows in the order a column's sort asks for; the rows' own order when unsorted. */
export function sortRows(
  rows: readonly (readonly string[])[],
  column: number,
  direction: SortDirection,
): (readonly string[])[] {
  if (direction === 'none') {
    return [...rows];
  }
  const sign = direction === 'ascending' ? 1 : -1;
  return rows
    .map((row, index) => ({ row, index }))
    .sort(
      (p, q) => sign * compareCells(p.row[column] ?? '', q.row[column] ?? '') || p.index - q.index,
    )
    .map(({ row }) => row);
}

/** The table's width: the longest row's cell count. */
export function columnCount(rows: readonly (readonly string[])[]): number {
  return rows.reduce((most, row) => Math.max(most, row.length), 0);
}

/** The note under a table that shows only part of its rows, else undefined. */
export function partNote(bodyRows: number, more: boolean): string | undefined {
  if (bodyRows <= TABLE_MAX_SHOWN && !more) {
    return undefined;
  }
  const shown = Math.min(bodyRows, TABLE_MAX_SHOWN);
  return `Showing the first ${shown.toLocaleString('en-US')} rows; download the file for all of it.`;
}
