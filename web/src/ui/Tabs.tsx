import * as RadixTabs from '@radix-ui/react-tabs';
import type { ReactNode } from 'react';
import './controls.css';

/** One tab of {@link Tabs}: its value, its label and what it shows. */
export interface TabSpec {
  readonly value: string;
  readonly label: ReactNode;
  readonly content: ReactNode;
}

/** Props of {@link Tabs}. */
export interface TabsProps {
  readonly tabs: readonly TabSpec[];
  readonly value: string;
  readonly onValueChange: (value: string) => void;
  /** Names the tab list. */
  readonly label: string;
}

/** A tab list with arrow-key movement between tabs and one visible panel. */
export function Tabs({ tabs, value, onValueChange, label }: TabsProps) {
  return (
    <RadixTabs.Root className="korvi-tabs" value={value} onValueChange={onValueChange}>
      <RadixTabs.List className="korvi-tab-list" aria-label={label}>
        {tabs.map((tab) => (
          <RadixTabs.Trigger key={tab.value} value={tab.value} className="korvi-tab">
            {tab.label}
          </RadixTabs.Trigger>
        ))}
      </RadixTabs.List>
      {tabs.map((tab) => (
        <RadixTabs.Content key={tab.value} value={tab.value} className="korvi-tab-panel">
          {tab.content}
        </RadixTabs.Content>
      ))}
    </RadixTabs.Root>
  );
}
