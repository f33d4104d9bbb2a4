import { useState } from 'react';
import { findLogo } from './logos.ts';

/** Props of {@link AppIcon}. */
export interface AppIconProps {
  readonly name: string;
  readonly appKey: string;
  readonly icon: string;
  readonly iconUrl: string | undefined;
  readonly active?: boolean;
  readonly size?: number;
}

/**
 * An app's icon: its logo image while it loads, else our drawing of the brand, else its short
 * icon text, else a generic building.
 */
export function AppIcon({ name, appKey, icon, iconUrl, active = false, size = 32 }: AppIconProps) {
  const [imageFailed, setImageFailed] = useState(false);
  const box = { width: size, height: size };
  if (iconUrl !== undefined && !imageFailed) {
    return (
      <img
        className="korvi-app-icon"
        src={iconUrl}
        alt=""
        style={box}
        onError={() => {
          setImageFailed(true);
        }}
      />
    );
  }
  const logo = findLogo([name, appKey]);
  if (logo !== undefined) {
    return (
      <span className="korvi-app-icon korvi-app-icon-tile" style={box} aria-hidden="true">
        <svg viewBox="0 0 10 10" width={size * 0.6} height={size * 0.6}>
          <rect width="10" height="10" rx="2.5" fill={logo.colour} />
          <text
            x="5"
            y="5"
            dominantBaseline="central"
            textAnchor="middle"
            fontSize={logo.mark.length > 2 ? 3.2 : 4.6}
            fontWeight="700"
            fill="#fff"
          >
            {logo.mark}
          </text>
        </svg>
      </span>
    );
  }
  if (icon !== '' && [...new Intl.Segmenter().segment(icon)].length <= 2) {
    return (
      <span className="korvi-app-icon" style={box} aria-hidden="true">
        {icon}
      </span>
    );
  }
  return (
    <span
      className={active ? 'korvi-app-icon korvi-app-icon-active' : 'korvi-app-icon'}
      style={box}
      aria-hidden="true"
    >
      <svg
        viewBox="0 0 24 24"
        width={size * 0.6}
        height={size * 0.6}
        fill="none"
        stroke="currentColor"
      >
        <path d="M4 21V5l8-3 8 3v16M9 21v-5h6v5M8 9h2M14 9h2M8 13h2M14 13h2" strokeWidth="1.6" />
      </svg>
    </span>
  );
}
