// Which rows of a long list are mounted: rows keep their measured height, unmeasured rows are
// estimated, and the rows overlapping the visible band plus a margin are drawn.

/** Height used for a row before anything has been measured. */
export const DEFAULT_ROW_HEIGHT = 96;

/** Measured heights by row key, with an estimate for the rest. */
export class RowHeights {
  private readonly known = new Map<string, number>();
  private sum = 0;

  /** The height of a row: measured, or the average of the measured ones. */
  height(key: string): number {
    return this.known.get(key) ?? this.estimate();
  }

  /** Whether the row has been measured. */
  has(key: string): boolean {
    return this.known.has(key);
  }

  /** Records a measurement; answers how much the row's height changed from what was assumed. */
  set(key: string, height: number): number {
    const before = this.height(key);
    const old = this.known.get(key);
    this.sum += height - (old ?? 0);
    this.known.set(key, height);
    return height - before;
  }

  /** What an unmeasured row is taken to be. */
  estimate(): number {
    return this.known.size === 0 ? DEFAULT_ROW_HEIGHT : this.sum / this.known.size;
  }
}

/** The top of every row and, last, the total height: `keys.length + 1` numbers. */
export function rowOffsets(keys: readonly string[], heights: RowHeights): number[] {
  const offsets = new Array<number>(keys.length + 1);
  const estimate = heights.estimate();
  let top = 0;
  keys.forEach((key, i) => {
    offsets[i] = top;
    top += heights.has(key) ? heights.height(key) : estimate;
  });
  offsets[keys.length] = top;
  return offsets;
}

/** Mounted rows: from `start` up to but not including `end`. */
export interface RowRange {
  readonly start: number;
  readonly end: number;
}

// The last row whose top is at or above `y` (0 when none).
function rowAt(offsets: readonly number[], y: number): number {
  let low = 0;
  let high = offsets.length - 2;
  if (high < 0) {
    return 0;
  }
  while (low < high) {
    const mid = (low + high + 1) >> 1;
    if ((offsets[mid] ?? 0) <= y) {
      low = mid;
    } else {
      high = mid - 1;
    }
  }
  return low;
}

/** The rows that overlap the band from `top` to `top + height`, widened by `margin` each way. */
export function windowRange(
  offsets: readonly number[],
  top: number,
  height: number,
  margin: number,
): RowRange {
  const count = offsets.length - 1;
  if (count <= 0) {
    return { start: 0, end: 0 };
  }
  const start = rowAt(offsets, Math.max(0, top - margin));
  const end = rowAt(offsets, top + height + margin) + 1;
  return { start, end: Math.min(count, Math.max(end, start + 1)) };
}
