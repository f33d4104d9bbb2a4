import { useTitleBarMode } from './shell-bridge/window-controls/title-bar-mode-store.ts';
import { WindowControls } from './shell-bridge/window-controls/WindowControls.tsx';
import { UpdatesRoot } from './shell-bridge/updates/UpdatesRoot.tsx';
import './App.css';

/** The first screen: the header bar with the window controls and a welcome line. */
export function App() {
  const titleBar = useTitleBarMode();
  return (
    <div className="app">
      <header className="app-header" data-korvi-drag-region="" data-title-bar={titleBar}>
        <span className="app-header-name">Korvi</span>
        <WindowControls />
      </header>
      <main className="app-welcome">
        <h1>Welcome to Korvi</h1>
        <p>Your AI crew, ready when you are.</p>
      </main>
      <UpdatesRoot />
    </div>
  );
}
