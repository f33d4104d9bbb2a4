import * as RadixMenu from '@radix-ui/react-dropdown-menu';
import MoreHorizontal from 'lucide-react/icons/ellipsis';
import { useState, type ReactNode } from 'react';
import type { MenuEntry } from '../ui/Menu.tsx';
import { playRiseOnOpen } from '../ui/Tooltip.tsx';

/** Props of {@link ItemMenu}. */
export interface ItemMenuProps {
  /** Name of the button that opens the menu. */
  readonly label: string;
  readonly entries: readonly MenuEntry[];
  /** The row; right-clicking it opens the menu too. */
  readonly children: ReactNode;
  readonly className?: string;
}

/** A crew row or header with its actions, opened by right-click or by its "More" button. */
export function ItemMenu({ label, entries, children, className }: ItemMenuProps) {
  const [open, setOpen] = useState(false);
  // Opened by right-click or by its button, the menu rises with the tone every menu plays.
  const show = (next: boolean): void => {
    playRiseOnOpen(next);
    setOpen(next);
  };
  return (
    <div
      className={className}
      onContextMenu={(event) => {
        if (entries.length > 0) {
          event.preventDefault();
          show(true);
        }
      }}
    >
      {children}
      {entries.length === 0 ? null : (
        <RadixMenu.Root open={open} onOpenChange={show}>
          <RadixMenu.Trigger asChild>
            <button type="button" className="korvi-crew-more" aria-label={label}>
              <MoreHorizontal size={14} aria-hidden />
            </button>
          </RadixMenu.Trigger>
          <RadixMenu.Portal>
            <RadixMenu.Content className="korvi-menu" align="end" sideOffset={4}>
              {entries.map((entry, index) =>
                entry.kind === 'separator' ? (
                  <RadixMenu.Separator
                    key={`separator-${index}`}
                    className="korvi-menu-separator"
                  />
                ) : (
                  <RadixMenu.Item
                    key={entry.label}
                    className={
                      entry.danger ? 'korvi-menu-item korvi-menu-item-danger' : 'korvi-menu-item'
                    }
                    disabled={entry.disabled ?? false}
                    onSelect={entry.onSelect}
                  >
                    {entry.label}
                  </RadixMenu.Item>
                ),
              )}
            </RadixMenu.Content>
          </RadixMenu.Portal>
        </RadixMenu.Root>
      )}
    </div>
  );
}
