import { invoke } from '../invoke.ts';
import { CloseIcon, MaximizeIcon, MinimizeIcon, RestoreIcon } from './icons.tsx';
import { useMaximized } from './use-maximized.ts';
import { useTitleBarMode } from './title-bar-mode-store.ts';
import './window-controls.css';

function windowCommand(cmd: string): () => void {
  return () => {
    invoke(cmd).catch((error: unknown) => {
      console.warn(`${cmd} failed`, error);
    });
  };
}

const minimize = windowCommand('window.minimize');
const toggleMaximize = windowCommand('window.toggle_maximize');
const close = windowCommand('window.close');

/**
 * Minimize, Maximize or Restore, and Close, for windows without a native frame. Renders nothing
 * in other title-bar modes. Fills the height of the bar it sits in.
 */
export function WindowControls() {
  const custom = useTitleBarMode() === 'custom';
  const maximized = useMaximized(custom);
  if (!custom) {
    return null;
  }
  const sizeLabel = maximized ? 'Restore' : 'Maximize';
  return (
    <div className="korvi-window-controls">
      <button
        type="button"
        className="korvi-window-button"
        aria-label="Minimize"
        title="Minimize"
        onClick={minimize}
      >
        <MinimizeIcon />
      </button>
      <button
        type="button"
        className="korvi-window-button"
        aria-label={sizeLabel}
        title={sizeLabel}
        onClick={toggleMaximize}
      >
        {maximized ? <RestoreIcon /> : <MaximizeIcon />}
      </button>
      <button
        type="button"
        className="korvi-window-button korvi-window-button-close"
        aria-label="Close"
        title="Close"
        onClick={close}
      >
        <CloseIcon />
      </button>
    </div>
  );
}
