interface ImportMetaEnv {
  /** Address of the project's source repository, shown in the About panel; empty when unset. */
  readonly VITE_REPOSITORY_URL?: string;
}

/** The product version, from the native build's project version (vite.config.ts). */
declare const __APP_VERSION__: string;

interface ImportMeta {
  readonly env: ImportMetaEnv;
}
