import vue from '@vitejs/plugin-vue';
import { defineConfig } from 'vitest/config';

// The native program embeds exactly index.html, one script and one stylesheet, and its
// security policy blocks data: URIs, so nothing may be inlined or split off.
export default defineConfig({
  plugins: [vue()],
  build: {
    outDir: 'dist',
    emptyOutDir: true,
    assetsInlineLimit: 0,
    // One bundle by design; its size is expected.
    chunkSizeWarningLimit: 2048,
    rolldownOptions: {
      output: {
        codeSplitting: false,
      },
    },
  },
  test: {
    environment: 'happy-dom',
    include: ['src/**/__tests__/**/*.spec.ts'],
    restoreMocks: true,
    unstubGlobals: true,
    // Components' style entries import CSS, which only Vite can load.
    server: { deps: { inline: [/element-plus\/es\/components\/.*\/style\//] } },
  },
});
