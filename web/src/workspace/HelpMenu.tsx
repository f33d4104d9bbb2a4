import * as RadixMenu from '@radix-ui/react-dropdown-menu';
import CircleHelp from 'lucide-react/icons/circle-help';
import LifeBuoy from 'lucide-react/icons/life-buoy';
import Mail from 'lucide-react/icons/mail';
import Search from 'lucide-react/icons/search';
import { openLinkOffering } from '../shell-bridge/link-banner.ts';
import { useDisplayedVersion } from '../shell-bridge/updates/displayed-version.ts';
import { Tooltip } from '../ui/Tooltip.tsx';
import { HELP_LINKS } from './help-links.ts';
import '../ui/overlay.css';
import './help-menu.css';

/** Props of {@link HelpMenu}. */
export interface HelpMenuProps {
  readonly paletteShortcut: string;
  readonly onOpenPalette: () => void;
}

/** The navigation bar's "Help" button and its menu. */
export function HelpMenu({ paletteShortcut, onOpenPalette }: HelpMenuProps) {
  const version = useDisplayedVersion();
  return (
    <RadixMenu.Root>
      <Tooltip text="Help" side="right">
        <RadixMenu.Trigger asChild>
          <button type="button" className="korvi-nav-button" aria-label="Help">
            <CircleHelp size={20} aria-hidden />
          </button>
        </RadixMenu.Trigger>
      </Tooltip>
      <RadixMenu.Portal>
        <RadixMenu.Content
          className="korvi-menu korvi-help-menu"
          side="right"
          align="end"
          sideOffset={8}
          aria-label="Help"
        >
          <RadixMenu.Label className="korvi-help-title">Help</RadixMenu.Label>
          <RadixMenu.Item
            className="korvi-menu-item"
            onSelect={() => void openLinkOffering(HELP_LINKS.helpCenter)}
          >
            <LifeBuoy size={16} aria-hidden />
            Help center
          </RadixMenu.Item>
          <RadixMenu.Item
            className="korvi-menu-item"
            onSelect={() => void openLinkOffering(HELP_LINKS.support)}
          >
            <Mail size={16} aria-hidden />
            Contact support
          </RadixMenu.Item>
          <RadixMenu.Separator className="korvi-menu-separator" />
          <RadixMenu.Item className="korvi-menu-item" onSelect={onOpenPalette}>
            <Search size={16} aria-hidden />
            Search and shortcuts
            <kbd className="korvi-help-shortcut">{paletteShortcut}</kbd>
          </RadixMenu.Item>
          <RadixMenu.Separator className="korvi-menu-separator" />
          <RadixMenu.Label className="korvi-help-version">Korvi {version}</RadixMenu.Label>
        </RadixMenu.Content>
      </RadixMenu.Portal>
    </RadixMenu.Root>
  );
}
