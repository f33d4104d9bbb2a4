// Pie geometry: a ring of slices clockwise from twelve o'clock.

/** The pie's width and height in pixels. */
export const PIE_SIZE = 168;
const INNER_SHARE = 0.58;
const FULL_TURN = 2 * Math.PI;

/** The ring's outer and inner radius for a square of the given sides. */
export function pieRadii(width = PIE_SIZE, height = PIE_SIZE): { outer: number; inner: number } {
  const outer = Math.min(width, height) / 2 - 2;
  return { outer, inner: outer * INNER_SHARE };
}

/** A value's share of a total in whole percent. */
export function wholePercent(value: number, total: number): number {
  return total > 0 ? Math.round((value / total) * 100) : 0;
}

/** The sum of the values that get a slice. */
export function pieTotal(values: readonly (number | null)[]): number {
  return values.reduce<number>(
    (sum, value) => (value !== null && value > 0 ? sum + value : sum),
    0,
  );
}

/** One drawn slice; angles in radians, clockwise from twelve o'clock. */
export interface PieSlice {
  /** The label's position in the chart. */
  readonly index: number;
  readonly value: number;
  readonly share: number;
  readonly start: number;
  readonly end: number;
}

/** The slices in label order; zero, negative and missing values get none. */
export function pieSlices(values: readonly (number | null)[]): PieSlice[] {
  const total = pieTotal(values);
  const slices: PieSlice[] = [];
  let angle = 0;
  values.forEach((value, index) => {
    if (value === null || value <= 0) {
      return;
    }
    const end = angle + (value / total) * FULL_TURN;
    slices.push({ index, value, share: wholePercent(value, total), start: angle, end });
    angle = end;
  });
  return slices;
}

const n = (value: number): string => String(Math.round(value * 100) / 100);

/** A point at a radius and clockwise angle from twelve o'clock. */
function at(cx: number, cy: number, radius: number, angle: number): string {
  return `${n(cx + radius * Math.sin(angle))} ${n(cy - radius * Math.cos(angle))}`;
}

/** The outline of a ring slice; a whole turn is drawn as a full ring (fill rule evenodd). */
export function ringPath(
  cx: number,
  cy: number,
  outer: number,
  inner: number,
  start: number,
  end: number,
): string {
  if (end - start >= FULL_TURN - 1e-9) {
    const circle = (r: number): string =>
      `M${at(cx, cy, r, 0)}A${n(r)} ${n(r)} 0 1 1 ${at(cx, cy, r, Math.PI)}A${n(r)} ${n(r)} 0 1 1 ${at(cx, cy, r, 0)}Z`;
    return circle(outer) + circle(inner);
  }
  const large = end - start > Math.PI ? 1 : 0;
  return [
    `M${at(cx, cy, outer, start)}`,
    `A${n(outer)} ${n(outer)} 0 ${large} 1 ${at(cx, cy, outer, end)}`,
    `L${at(cx, cy, inner, end)}`,
    `A${n(inner)} ${n(inner)} 0 ${large} 0 ${at(cx, cy, inner, start)}`,
    'Z',
  ].join('');
}
