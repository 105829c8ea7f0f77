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
    // The page's tests load the bridge script that the application injects.
    fs: { allow: ['.', '../platform/webview'] },
  },
  test: {
    environment: 'jsdom',
    include: ['src/**/*.test.ts', 'src/**/*.test.tsx'],
    setupFiles: ['src/map/testing/setup.ts'],
  },
});
