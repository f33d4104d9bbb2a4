// Ten-pixel line glyphs drawn in the button's text colour, so hover colours apply to them too.

const glyph = {
  width: 10,
  height: 10,
  viewBox: '0 0 10 10',
  fill: 'none',
  stroke: 'currentColor',
  strokeWidth: 1,
  'aria-hidden': true,
} as const;

/** A horizontal bar. */
export function MinimizeIcon() {
  return (
    <svg {...glyph}>
      <path d="M0 5.5h10" />
    </svg>
  );
}

/** A single square. */
export function MaximizeIcon() {
  return (
    <svg {...glyph}>
      <rect x="0.5" y="0.5" width="9" height="9" />
    </svg>
  );
}

/** Two overlapping squares. */
export function RestoreIcon() {
  return (
    <svg {...glyph}>
      <rect x="0.5" y="2.5" width="7" height="7" />
      <path d="M2.5 2.5v-2h7v7h-2" />
    </svg>
  );
}

/** A diagonal cross. */
export function CloseIcon() {
  return (
    <svg {...glyph}>
      <path d="M0.5 0.5l9 9M9.5 0.5l-9 9" />
    </svg>
  );
}
