/** Props of {@link Logo}. */
export interface LogoProps {
  readonly size?: number;
}

/** The Korvi mark: a rounded square with two eyes, drawn in the text colour. Decorative. */
export function Logo({ size = 28 }: LogoProps) {
  return (
    <svg
      width={size}
      height={size}
      viewBox="0 0 32 32"
      aria-hidden="true"
      focusable="false"
      className="korvi-logo"
    >
      <rect x="2" y="2" width="28" height="28" rx="9" fill="currentColor" />
      <rect x="10" y="11" width="3.5" height="9" rx="1.75" fill="var(--korvi-bg)" />
      <rect x="18.5" y="11" width="3.5" height="9" rx="1.75" fill="var(--korvi-bg)" />
    </svg>
  );
}
