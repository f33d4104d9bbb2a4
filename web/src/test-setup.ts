// Runs before every test file: each test starts as a plain browser page with nothing rendered.
import { cleanup } from '@testing-library/react';
import { afterEach } from 'vitest';
import { removeFakeShell } from './shell-bridge/testing.ts';
import { forgetTitleBarModeStore } from './shell-bridge/window-controls/title-bar-mode-store.ts';

afterEach(() => {
  cleanup();
  removeFakeShell();
  forgetTitleBarModeStore();
});
