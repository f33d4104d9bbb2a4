// The small colour mark beside a series or slice name.

/** A square of the given colour, hidden from assistive technology (the name beside it speaks). */
export function ChartSwatch({ colour }: { readonly colour: string }) {
  return <span className="korvi-chart-swatch" style={{ background: colour }} aria-hidden="true" />;
}
