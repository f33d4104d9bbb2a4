// Chart colours: palette names drawn with the crew colours of the theme.
import { chartColour } from '../../content/chart.ts';

/** The CSS colour of a palette name; "other" is the muted text colour. */
export function paletteColour(name: string): string {
  return name === 'other' ? 'var(--korvi-text-muted)' : `var(--korvi-crew-${name})`;
}

/** The colour of a series of a bar, line or area chart. */
export function seriesColour(index: number): string {
  return paletteColour(chartColour(index));
}

/** The colour of a pie slice; a folded pie's last slice is "Other". */
export function sliceColour(index: number, count: number, folded: boolean): string {
  return paletteColour(chartColour(index, folded && index === count - 1));
}
