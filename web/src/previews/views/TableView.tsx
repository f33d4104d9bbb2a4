// The table view of CSV files and sheets: a header row, numbered rows, sorting by a column.
import { useMemo, useState } from 'react';
import {
  columnCount,
  nextSort,
  partNote,
  sortRows,
  TABLE_MAX_SHOWN,
  type SortDirection,
} from '../readers/table.ts';

/** Props of {@link TableView}. */
export interface TableViewProps {
  /** The rows as read; the first is the header. */
  readonly rows: readonly (readonly string[])[];
  /** The file had more rows than were read. */
  readonly more: boolean;
}

interface Sort {
  readonly column: number;
  readonly direction: SortDirection;
}

const ARIA_SORT: Readonly<Record<SortDirection, 'ascending' | 'descending' | 'none'>> = {
  ascending: 'ascending',
  descending: 'descending',
  none: 'none',
};

/** A sortable table of text cells, drawn up to a thousand rows. */
export function TableView({ rows, more }: TableViewProps) {
  const [sort, setSort] = useState<Sort>({ column: 0, direction: 'none' });
  const [header = [], ...body] = rows;
  const width = columnCount(rows);
  const ordered = useMemo(
    () => sortRows(body, sort.column, sort.direction).slice(0, TABLE_MAX_SHOWN),
    // The body is a fresh array each render; the rows it comes from are what changes.
    // eslint-disable-next-line react-hooks/exhaustive-deps -- body is derived from rows
    [rows, sort],
  );
  if (rows.length === 0) {
    return <p className="korvi-file-preview-note">This table is empty.</p>;
  }
  const note = partNote(body.length, more);
  const columns = Array.from({ length: width }, (_, i) => i);
  return (
    <div className="korvi-file-preview-table-wrap">
      <table className="korvi-file-preview-table">
        <thead>
          <tr>
            <th scope="col" className="korvi-file-preview-rownum">
              #
            </th>
            {columns.map((column) => {
              const direction = sort.column === column ? sort.direction : 'none';
              return (
                <th key={column} scope="col" aria-sort={ARIA_SORT[direction]}>
                  <button
                    type="button"
                    className="korvi-file-preview-sort"
                    onClick={() => {
                      setSort({ column, direction: nextSort(direction) });
                    }}
                  >
                    {header[column] ?? ''}
                    <span aria-hidden="true" className="korvi-file-preview-sort-mark">
                      {direction === 'ascending' ? '▲' : direction === 'descending' ? '▼' : ''}
                    </span>
                  </button>
                </th>
              );
            })}
          </tr>
        </thead>
        <tbody>
          {ordered.map((row, index) => (
            <tr key={index}>
              <td className="korvi-file-preview-rownum">{index + 1}</td>
              {columns.map((column) => (
                <td key={column}>{row[column] ?? ''}</td>
              ))}
            </tr>
          ))}
        </tbody>
      </table>
      {note !== undefined && <p className="korvi-file-preview-note">{note}</p>}
    </div>
  );
}
