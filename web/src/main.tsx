import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import './assets/fonts.css';
import './assets/theme.css';
import { App } from './App.tsx';
import { playTone, startInterfaceSounds } from './ui/sounds/index.ts';
import { startDragRegions } from './shell-bridge/window-controls/drag-region.ts';

const container = document.getElementById('root');
if (container === null) {
  throw new Error('index.html has no #root element');
}

startDragRegions();
startInterfaceSounds(document, { play: playTone });
createRoot(container).render(
  <StrictMode>
    <App />
  </StrictMode>,
);
