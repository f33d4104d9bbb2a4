import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import './assets/fonts.css';
import './assets/theme.css';
import { App } from './App.tsx';
import { startDragRegions } from './shell-bridge/window-controls/drag-region.ts';

const container = document.getElementById('root');
if (container === null) {
  throw new Error('index.html has no #root element');
}

startDragRegions();
createRoot(container).render(
  <StrictMode>
    <App />
  </StrictMode>,
);
