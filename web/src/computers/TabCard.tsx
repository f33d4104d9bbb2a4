import { cardBadge, cardName, cardTitle } from './labels.ts';
import { inControl, isOwnTab, type ComputerTab } from './records.ts';
import { ScreenPicture } from './ScreenPicture.tsx';
import { useScreen, type ScreenSocketFactory } from './use-screen.ts';

/** How often a small screen asks for a frame. */
export const SMALL_SCREEN_EVERY_MS = 1000;

/** Props of {@link TabCard}. */
export interface TabCardProps {
  readonly workspaceId: string;
  readonly tab: ComputerTab;
  readonly selected: boolean;
  readonly onOpen: () => void;
  readonly makeSocket?: ScreenSocketFactory;
}

/** A tab in the Screens grid: its live screen, whose it is and what it shows. */
export function TabCard({ workspaceId, tab, selected, onOpen, makeSocket }: TabCardProps) {
  const screen = useScreen({
    workspaceId,
    tabId: tab.id,
    every: SMALL_SCREEN_EVERY_MS,
    ...(makeSocket === undefined ? {} : { makeSocket }),
  });
  const controlled = !isOwnTab(tab) && inControl(tab);
  return (
    <li className="korvi-tab-card" data-control={controlled || undefined}>
      <button type="button" aria-pressed={selected} onClick={onOpen}>
        <ScreenPicture
          screen={screen}
          interactive={false}
          label={`Screen of ${cardTitle(tab)}`}
          onInput={() => undefined}
        />
        <span className="korvi-computer-badge" data-control={controlled || undefined}>
          {cardBadge(tab)}
        </span>
        <span className="korvi-tab-card-name">{cardName(tab)}</span>
        <span className="korvi-tab-card-title">{cardTitle(tab)}</span>
      </button>
    </li>
  );
}
