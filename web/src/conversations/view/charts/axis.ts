// The value axis of bar, line and area charts: its range and its ticks.

/** Multiples of a power of ten that a tick step may take, smallest first. */
const STEP_MULTIPLES = [1, 2, 2.5, 5, 10] as const;

/** A number rounded to 12 significant digits, so that 0.1 + 0.2 reads as 0.3. */
export function round12(value: number): number {
  const rounded = Number(value.toPrecision(12));
  return Object.is(rounded, -0) ? 0 : rounded;
}

/** The drawn value range and the values that get a grid line and a label. */
export interface ValueAxis {
  readonly min: number;
  readonly max: number;
  readonly ticks: readonly number[];
}

/** The step between ticks: the first round step that covers a quarter of the range. */
export function tickStep(range: number): number {
  const quarter = round12(range / 4);
  const power = 10 ** Math.floor(Math.log10(quarter));
  for (const multiple of STEP_MULTIPLES) {
    const step = round12(multiple * power);
    if (step >= quarter) {
      return step;
    }
  }
  return round12(10 * power);
}

/** The axis for a chart's values: always includes zero; nulls are ignored. */
export function valueAxis(values: Iterable<number | null>): ValueAxis {
  let low = 0;
  let high = 0;
  for (const value of values) {
    if (value !== null) {
      low = Math.min(low, value);
      high = Math.max(high, value);
    }
  }
  if (low === high) {
    return { min: 0, max: 1, ticks: [0, 1] };
  }
  const step = tickStep(high - low);
  // The quotients are rounded first so that float noise (0.30000000000000004 / 0.1) does not
  // add a whole empty step at either end.
  const first = Math.floor(round12(low / step));
  const last = Math.ceil(round12(high / step));
  const ticks: number[] = [];
  for (let k = first; k <= last; k += 1) {
    ticks.push(round12(k * step));
  }
  return { min: ticks[0] ?? low, max: ticks[ticks.length - 1] ?? high, ticks };
}
