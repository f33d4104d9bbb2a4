// The chart as a table: the readable alternative to the drawing.
import type { ParsedChart } from '../../content/chart.ts';

const MISSING = '–';

/** A value written in full, so the table keeps what the drawing rounds away. */
function fullValue(value: number | null | undefined): string {
  return value === null || value === undefined
    ? MISSING
    : value.toLocaleString('en-US', { maximumFractionDigits: 12 });
}

/** A table of the chart's labels (rows) against its series (columns). */
export function ChartDataTable({ chart }: { readonly chart: ParsedChart }) {
  const unit = chart.unit === undefined ? '' : ` (${chart.unit})`;
  return (
    <div className="korvi-chart-table">
      <table>
        <thead>
          <tr>
            <td />
            {chart.series.map((series, index) => (
              <th key={index} scope="col">
                {series.name}
                {unit}
              </th>
            ))}
          </tr>
        </thead>
        <tbody>
          {chart.labels.map((label, row) => (
            <tr key={row}>
              <th scope="row">{label}</th>
              {chart.series.map((series, index) => (
                <td key={index}>{fullValue(series.data[row])}</td>
              ))}
            </tr>
          ))}
        </tbody>
      </table>
    </div>
  );
}
