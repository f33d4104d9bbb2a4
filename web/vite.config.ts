/// <reference types="vitest/config" />
import { fileURLToPath } from 'node:url';
import react from '@vitejs/plugin-react';
import { defineConfig, loadEnv } from 'vite';
import { serviceOrigins } from './src/lib/api/origins.ts';
import { cspPlugin } from './vite-plugins/csp.ts';

export default defineConfig(({ mode }) => {
  // Settings come from the process environment or .env files; only these three reach the bundle.
  const env = loadEnv(mode, process.cwd(), '');
  const settings = {
    KORVI_ENV: env.KORVI_ENV,
    API_URL: env.API_URL,
    KORVI_WS_URL: env.KORVI_WS_URL,
  };
  return {
    // Relative paths let the same build run from the shell's scheme and from the service's origin.
    base: './',
    plugins: [react(), cspPlugin(serviceOrigins(settings))],
    resolve: {
      // The dialogs' own scroll lock writes style elements the page policy refuses.
      alias: {
        'react-remove-scroll': fileURLToPath(new URL('src/ui/scroll-lock.tsx', import.meta.url)),
      },
    },
    define: {
      'import.meta.env.KORVI_ENV': JSON.stringify(settings.KORVI_ENV ?? ''),
      'import.meta.env.API_URL': JSON.stringify(settings.API_URL ?? ''),
      'import.meta.env.KORVI_WS_URL': JSON.stringify(settings.KORVI_WS_URL ?? ''),
    },
    build: {
      outDir: 'dist',
      assetsDir: 'assets',
      emptyOutDir: true,
      // The page policy admits fonts from its own origin only, so fonts are never inlined as data.
      assetsInlineLimit: (file: string) => (/\.(woff2?|ttf|otf)$/i.test(file) ? false : undefined),
    },
    test: {
      environment: 'jsdom',
      include: ['src/**/*.test.{ts,tsx}', 'vite-plugins/**/*.test.ts'],
      setupFiles: ['src/test-setup.ts'],
      allowOnly: false,
      restoreMocks: true,
      unstubGlobals: true,
    },
  };
});
