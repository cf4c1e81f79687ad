import { useHostsStore } from '../stores/hosts';

/** The page's global function that the native side calls before the program ends, and waits for. */
export const FINISH_BEFORE_EXIT = 'pelkoFinishBeforeExit';

type Globals = Record<string, unknown>;

/**
 * Lets the native side have what the user typed and has not stored yet stored before the program
 * ends, as a save of the hosts file would store it. Returns the undo.
 */
export function offerFinishBeforeExit(globals: Globals = globalThis as unknown as Globals): () => void {
  const hosts = useHostsStore();
  globals[FINISH_BEFORE_EXIT] = () => hosts.storePendingEdits();
  return () => {
    delete globals[FINISH_BEFORE_EXIT];
  };
}
