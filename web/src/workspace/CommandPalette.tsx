import * as RadixDialog from '@radix-ui/react-dialog';
import Search from 'lucide-react/icons/search';
import { useEffect, useId, useMemo, useState, type KeyboardEvent } from 'react';
import { filterCommands, type PaletteCommand } from './palette-commands.ts';
import './palette.css';

/** Props of {@link CommandPalette}. */
export interface CommandPaletteProps {
  readonly open: boolean;
  readonly onOpenChange: (open: boolean) => void;
  /** Every command, in palette order. */
  readonly commands: readonly PaletteCommand[];
  readonly paused: boolean;
  /** Runs a command; answers whether the query should be emptied afterwards. */
  readonly onRun: (command: PaletteCommand) => { readonly clearQuery: boolean };
}

/** The dialog "Command palette": a search field over the commands, run with Enter or a click. */
export function CommandPalette({ open, onOpenChange, ...rest }: CommandPaletteProps) {
  return (
    <RadixDialog.Root open={open} onOpenChange={onOpenChange}>
      <RadixDialog.Portal>
        <RadixDialog.Overlay className="korvi-palette-overlay" />
        <RadixDialog.Content className="korvi-palette" aria-describedby={undefined}>
          <RadixDialog.Title className="korvi-visually-hidden">Command palette</RadixDialog.Title>
          <PaletteBody {...rest} />
        </RadixDialog.Content>
      </RadixDialog.Portal>
    </RadixDialog.Root>
  );
}

// Mounted only while the dialog is open, so every opening starts with an empty query.
function PaletteBody({
  commands,
  paused,
  onRun,
}: Omit<CommandPaletteProps, 'open' | 'onOpenChange'>) {
  const [query, setQuery] = useState('');
  const [selected, setSelected] = useState(0);
  const shown = useMemo(() => filterCommands(commands, query), [commands, query]);
  const listId = useId();
  const optionId = (index: number): string => `${listId}-${index}`;
  const current = Math.min(selected, shown.length - 1);

  useEffect(() => {
    // Keyboard moves keep the selected command in sight in a long list.
    const option = document.getElementById(optionId(current));
    // Not every environment lays pages out (jsdom has no scrolling).
    if (option !== null && typeof option.scrollIntoView === 'function') {
      option.scrollIntoView({ block: 'nearest' });
    }
  });

  const run = (command: PaletteCommand | undefined): void => {
    if (command === undefined) {
      return;
    }
    if (onRun(command).clearQuery) {
      setQuery('');
      setSelected(0);
    }
  };
  const onKeyDown = (event: KeyboardEvent<HTMLInputElement>): void => {
    if (event.key === 'ArrowDown') {
      event.preventDefault();
      setSelected(Math.min(current + 1, shown.length - 1));
    } else if (event.key === 'ArrowUp') {
      event.preventDefault();
      setSelected(Math.max(current - 1, 0));
    } else if (event.key === 'Enter' && !event.nativeEvent.isComposing) {
      event.preventDefault();
      run(shown[current]);
    }
  };

  return (
    <>
      <div className="korvi-palette-search">
        <Search size={18} aria-hidden />
        <input
          className="korvi-palette-input"
          // The dialog moves focus to its first field when it opens.
          autoFocus
          placeholder="Search or run a command"
          aria-label="Search or run a command"
          role="combobox"
          aria-expanded="true"
          aria-controls={listId}
          aria-autocomplete="list"
          aria-activedescendant={current >= 0 ? optionId(current) : undefined}
          value={query}
          onChange={(event) => {
            setQuery(event.target.value);
            setSelected(0);
          }}
          onKeyDown={onKeyDown}
        />
        <kbd className="korvi-palette-key">esc</kbd>
      </div>
      {paused && (
        <p className="korvi-palette-paused" role="status">
          Every bot is paused. Nothing will run until you resume.
        </p>
      )}
      <div className="korvi-palette-list" id={listId} role="listbox" aria-label="Commands">
        {shown.length === 0 ? (
          <p className="korvi-palette-empty">Nothing matches “{query.trim()}”.</p>
        ) : (
          shown.map((command, index) => (
            <PaletteRow
              key={command.id}
              id={optionId(index)}
              command={command}
              heading={index === 0 || shown[index - 1]?.group !== command.group}
              selected={index === current}
              onPoint={() => {
                setSelected(index);
              }}
              onRun={() => {
                run(command);
              }}
            />
          ))
        )}
      </div>
      <footer className="korvi-palette-footer" aria-hidden>
        <span>
          <kbd>↑↓</kbd> to move
        </span>
        <span>
          <kbd>↵</kbd> to run
        </span>
        <span>
          Type <kbd>@</kbd> to talk to a bot
        </span>
      </footer>
    </>
  );
}

function PaletteRow({
  id,
  command,
  heading,
  selected,
  onPoint,
  onRun,
}: {
  readonly id: string;
  readonly command: PaletteCommand;
  readonly heading: boolean;
  readonly selected: boolean;
  readonly onPoint: () => void;
  readonly onRun: () => void;
}) {
  return (
    <>
      {heading && (
        <div className="korvi-palette-group" role="presentation">
          {command.group}
        </div>
      )}
      <div
        id={id}
        className="korvi-palette-option"
        role="option"
        aria-selected={selected}
        onPointerMove={onPoint}
        onClick={onRun}
      >
        <span className="korvi-palette-label">{command.label}</span>
        {command.hint !== undefined && <span className="korvi-palette-hint">{command.hint}</span>}
      </div>
    </>
  );
}
