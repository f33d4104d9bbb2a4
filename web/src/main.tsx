import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import './assets/fonts.css';
import './assets/theme.css';
import { App } from './App.tsx';
import { PageFailSafe } from './ui/PageFailSafe.tsx';
import { setTransport } from './lib/api/caller.ts';
import { send } from './shell-bridge/send.ts';
import { playTone, startInterfaceSounds } from './ui/sounds/index.ts';
import { startDragRegions } from './shell-bridge/window-controls/drag-region.ts';

const container = document.getElementById('root');
if (container === null) {
  throw new Error('index.html has no #root element');
}

setTransport(send);
startDragRegions();
startInterfaceSounds(document, { play: playTone });
createRoot(container).render(
  <StrictMode>
    <PageFailSafe>
      <App />
    </PageFailSafe>
  </StrictMode>,
);
