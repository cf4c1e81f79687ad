interface ImportMetaEnv {
  /** Address of the project's source repository, shown in the About panel; empty when unset. */
  readonly VITE_REPOSITORY_URL?: string;
}

interface ImportMeta {
  readonly env: ImportMetaEnv;
}
