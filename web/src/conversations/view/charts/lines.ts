// Line and area geometry: runs of points broken at missing values.

/** A drawn data point. */
export interface LinePoint {
  readonly label: number;
  readonly x: number;
  readonly y: number;
}

/** The unbroken runs of a series: a null ends one run, the next value starts another. */
export function lineRuns(
  data: readonly (number | null)[],
  xs: readonly number[],
  toY: (value: number) => number,
): LinePoint[][] {
  const runs: LinePoint[][] = [];
  let run: LinePoint[] = [];
  xs.forEach((x, label) => {
    const value = data[label] ?? null;
    if (value === null) {
      if (run.length > 0) {
        runs.push(run);
      }
      run = [];
      return;
    }
    run.push({ label, x, y: toY(value) });
  });
  if (run.length > 0) {
    runs.push(run);
  }
  return runs;
}

const n = (value: number): string => String(Math.round(value * 100) / 100);

/** The path through a run's points. */
export function linePath(run: readonly LinePoint[]): string {
  return run.map((point, i) => `${i === 0 ? 'M' : 'L'}${n(point.x)} ${n(point.y)}`).join('');
}

/** The area under a run, closed along the baseline; empty for a single point. */
export function areaPath(run: readonly LinePoint[], baseline: number): string {
  const first = run[0];
  const last = run[run.length - 1];
  if (first === undefined || last === undefined || run.length < 2) {
    return '';
  }
  return `M${n(first.x)} ${n(baseline)}${run.map((p) => `L${n(p.x)} ${n(p.y)}`).join('')}L${n(last.x)} ${n(baseline)}Z`;
}

/** At most this many labels get a dot at every point; more only show the one under the pointer. */
export const MAX_LABELS_WITH_POINTS = 24;

/** Whether every point is drawn, or only the hovered label's. */
export function drawsEveryPoint(labelCount: number): boolean {
  return labelCount <= MAX_LABELS_WITH_POINTS;
}
