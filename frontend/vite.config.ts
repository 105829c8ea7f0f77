import react from '@vitejs/plugin-react';
import { defineConfig } from 'vite';

export default defineConfig({
  plugins: [react()],
  // The page is served from the executable under its own origin; absolute asset paths
  // are what the native lookup expects.
  base: '/',
  build: {
    outDir: 'dist',
    emptyOutDir: true,
    target: 'es2022',
  },
  server: {
    // The page's tests load the bridge script that the application injects, and read
    // the native AIS sources for the messages the page has to translate.
    fs: { allow: ['.', '../platform/webview', '../app', '../core'] },
  },
  test: {
    environment: 'jsdom',
    include: ['src/**/*.test.ts', 'src/**/*.test.tsx'],
    setupFiles: ['src/map/testing/setup.ts'],
    // Rendering the whole shell in jsdom takes seconds on a busy machine; the default 5 s
    // limit made those tests fail on load, not on behaviour.
    testTimeout: 20_000,
  },
});
