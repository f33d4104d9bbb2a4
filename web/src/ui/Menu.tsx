import * as RadixMenu from '@radix-ui/react-dropdown-menu';
import type { ReactElement, ReactNode } from 'react';
import { playRiseOnOpen } from './Tooltip.tsx';
import './overlay.css';

/** One entry of a {@link Menu}; `separator` draws a line instead of an item. */
export type MenuEntry =
  | {
      readonly kind?: 'item';
      readonly label: string;
      readonly icon?: ReactNode;
      readonly onSelect: () => void;
      readonly disabled?: boolean;
      readonly danger?: boolean;
    }
  | { readonly kind: 'separator' };

/** Props of {@link Menu}. */
export interface MenuProps {
  /** A single focusable element, usually a button, that opens the menu. */
  readonly trigger: ReactElement;
  readonly entries: readonly MenuEntry[];
  readonly align?: 'start' | 'center' | 'end';
}

/** A drop-down menu with arrow-key navigation, type-ahead and focus return. */
export function Menu({ trigger, entries, align = 'start' }: MenuProps) {
  return (
    <RadixMenu.Root onOpenChange={playRiseOnOpen}>
      <RadixMenu.Trigger asChild>{trigger}</RadixMenu.Trigger>
      <RadixMenu.Portal>
        <RadixMenu.Content className="korvi-menu" align={align} sideOffset={4}>
          {entries.map((entry, index) =>
            entry.kind === 'separator' ? (
              <RadixMenu.Separator key={`separator-${index}`} className="korvi-menu-separator" />
            ) : (
              <RadixMenu.Item
                key={entry.label}
                className={
                  entry.danger ? 'korvi-menu-item korvi-menu-item-danger' : 'korvi-menu-item'
                }
                disabled={entry.disabled ?? false}
                onSelect={entry.onSelect}
              >
                {entry.icon}
                {entry.label}
              </RadixMenu.Item>
            ),
          )}
        </RadixMenu.Content>
      </RadixMenu.Portal>
    </RadixMenu.Root>
  );
}
