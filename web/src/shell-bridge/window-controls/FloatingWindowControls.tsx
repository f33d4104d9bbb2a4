import { useTitleBarMode } from './title-bar-mode-store.ts';
import { WindowControls } from './WindowControls.tsx';
import './window-controls.css';

/** The window controls for screens without a header bar of their own: top right, above all. */
export function FloatingWindowControls() {
  if (useTitleBarMode() !== 'custom') {
    return null;
  }
  return (
    <div className="korvi-floating-window-controls">
      <WindowControls />
    </div>
  );
}
