import { onBeforeUnmount, onMounted } from 'vue';
import { useConfigStore } from '../stores/config';
import { useHostsStore } from '../stores/hosts';
import { useUpdateStore } from '../stores/update';
import { watchSystemColorScheme } from '../theme/color-scheme';
import { delay, waitAtMostForAnswer } from '../utils/timing';
import { offerFinishBeforeExit } from './finish-before-exit';
import { useSaveProcedure } from './use-save-procedure';

// The native side may still be settling when the page first asks for the groups. A try whose
// reply is on its way is not given up on: a second full load of a large store beside it would
// double the work and the memory.
const LOAD_TRIES = 10;
const TRY_LIMIT_MS = 3000;
const PAUSE_AFTER_EMPTY_MS = 500;

async function loadGroupsPatiently(hosts: ReturnType<typeof useHostsStore>): Promise<void> {
  for (let attempt = 0; attempt < LOAD_TRIES; attempt++) {
    await waitAtMostForAnswer((onReplyBegun) => hosts.loadHosts({ onReplyBegun }), TRY_LIMIT_MS);
    if (hosts.groups.length > 0) return;
    await delay(PAUSE_AFTER_EMPTY_MS);
  }
}

/**
 * Starts the page once the root view is on screen: configuration, then the groups, then an
 * unforced update check; only then the colour-scheme listener and the Ctrl+S / Ctrl+R keys. From
 * the start the native side can have the user's pending edits stored before the program ends.
 */
export function useAppStartup(): void {
  const config = useConfigStore();
  const hosts = useHostsStore();
  const update = useUpdateStore();
  const save = useSaveProcedure();
  const withdrawFinish = offerFinishBeforeExit();
  let onScreen = true;

  function onKeyDown(event: KeyboardEvent): void {
    if (!event.ctrlKey) return;
    if (event.key === 's') {
      event.preventDefault();
      void save();
    } else if (event.key === 'r') {
      event.preventDefault();
      void hosts.loadHosts();
    }
  }

  onMounted(async () => {
    await config.loadConfig();
    await loadGroupsPatiently(hosts);
    if (!onScreen) return;
    update.checkForUpdates(false).catch(() => {
      // What a start-up check finds, or fails to find, is not this view's business.
    });
    watchSystemColorScheme(() => {
      if (config.config.theme === 'system') config.applyTheme('system');
    });
    window.addEventListener('keydown', onKeyDown);
  });

  onBeforeUnmount(() => {
    onScreen = false;
    withdrawFinish();
    window.removeEventListener('keydown', onKeyDown);
  });
}
