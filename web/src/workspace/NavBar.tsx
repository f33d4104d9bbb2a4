import { Tooltip } from '../ui/Tooltip.tsx';
import { HelpMenu } from './HelpMenu.tsx';
import { SECTION_ICONS } from './icons.tsx';
import { SECTIONS, type Section, type SectionId } from './sections.ts';
import './nav-bar.css';

/** Props of {@link NavBar}. */
export interface NavBarProps {
  readonly section: SectionId;
  readonly waitingApprovals: number;
  /** Whether any bot has a tab open on the workspace computer. */
  readonly computerLive?: boolean;
  readonly onChoose: (section: SectionId) => void;
  readonly paletteShortcut: string;
  readonly onOpenPalette: () => void;
}

/** The narrow bar "Main": one button per section, with the help menu between the two groups. */
export function NavBar({
  section,
  waitingApprovals,
  computerLive = false,
  onChoose,
  paletteShortcut,
  onOpenPalette,
}: NavBarProps) {
  const button = (entry: Section) => {
    const Icon = SECTION_ICONS[entry.id];
    const badge = entry.id === 'approvals' && waitingApprovals > 0 ? waitingApprovals : undefined;
    return (
      <Tooltip key={entry.id} text={entry.label} side="right">
        <button
          type="button"
          className="korvi-nav-button"
          aria-label={entry.label}
          aria-current={entry.id === section ? 'page' : undefined}
          onClick={() => {
            onChoose(entry.id);
          }}
        >
          <Icon size={20} aria-hidden />
          {entry.id === 'computers' && computerLive && (
            <span className="korvi-nav-live" aria-hidden />
          )}
          {badge !== undefined && (
            <span className="korvi-nav-badge" aria-hidden>
              {badge > 99 ? '99+' : badge}
            </span>
          )}
        </button>
      </Tooltip>
    );
  };
  return (
    <nav className="korvi-nav-bar" aria-label="Main">
      <div className="korvi-nav-group">
        {SECTIONS.filter((entry) => entry.group === 'upper').map(button)}
      </div>
      <div className="korvi-nav-gap" />
      <HelpMenu paletteShortcut={paletteShortcut} onOpenPalette={onOpenPalette} />
      <div className="korvi-nav-group">
        {SECTIONS.filter((entry) => entry.group === 'lower').map(button)}
      </div>
    </nav>
  );
}
