import { readFileSync } from 'node:fs';
import vue from '@vitejs/plugin-vue';
import type { Plugin } from 'vite';
import { defineConfig } from 'vitest/config';

// JavaScriptCore keeps a script's source at one byte a character only while every character is
// Latin-1; one Chinese text (the kit's own texts are in the start bundle) makes the whole file two
// bytes a character. Written as \u escapes, which mean the same in strings, templates, regular
// expressions, identifiers and comments, those characters leave every chunk ASCII.
function asciiOnlyScripts(): Plugin {
  const escape = (unit: string) => `\\u${unit.charCodeAt(0).toString(16).padStart(4, '0')}`;
  return {
    name: 'pelko-ascii-only-scripts',
    apply: 'build',
    generateBundle(_options, bundle) {
      for (const output of Object.values(bundle)) {
        if (output.type === 'chunk') output.code = output.code.replace(/[^\x00-\x7f]/g, escape);
      }
    },
  };
}

// The product version has one source: the project() line of the native build.
function productVersion(): string {
  const cmake = readFileSync(new URL('../CMakeLists.txt', import.meta.url), 'utf8');
  const version = /^project\([^)]*\bVERSION\s+(\d+\.\d+\.\d+)[\s)]/m.exec(cmake)?.[1];
  if (version === undefined) throw new Error('../CMakeLists.txt names no project VERSION');
  return version;
}

// index.html loads one small module script, which sends the first command and then loads the
// application with its stylesheet; what only a dialog or the text view needs is split into chunks
// that load when first used. The security policy blocks data: URIs, so nothing may be inlined.
export default defineConfig({
  // Neither the page nor the kit's parts that it uses write components with options, so Vue's
  // code for them is left out of the start bundle.
  plugins: [vue({ features: { optionsAPI: false } }), asciiOnlyScripts()],
  define: { __APP_VERSION__: JSON.stringify(productVersion()) },
  build: {
    outDir: 'dist',
    emptyOutDir: true,
    assetsInlineLimit: 0,
    // The web view knows module preloads; the stand-in would only run at every start.
    modulePreload: { polyfill: false },
    // The start bundle carries Vue, the stores and the kit's pieces of the main screen.
    chunkSizeWarningLimit: 1024,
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
