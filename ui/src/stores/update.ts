import { defineStore } from 'pinia';
import { ref, shallowRef } from 'vue';
import { invoke } from '../bridge';
import type { UpdateNotice } from '../components/settings/update-prompts';
import { openExternalUrl } from '../composables/open-external-url';
import { t } from '../i18n';
import type { UpdateCheckResult } from '../types/models';

// The notification and the dialog load with their widgets on first use, not at start-up.
const loadPrompts = () => import('../components/settings/update-prompts');

export const useUpdateStore = defineStore('update', () => {
  const checking = ref(false);
  const lastResult = ref<UpdateCheckResult | null>(null);
  let lastNotifiedVersion: string | null = null;
  // What the update notification shows while it is on screen; null when none is.
  const notice = shallowRef<UpdateNotice | null>(null);

  /** One check at a time: while one runs, a second request gets the last result at once. */
  async function checkForUpdates(force = false): Promise<UpdateCheckResult | null> {
    if (checking.value) return lastResult.value;
    checking.value = true;
    try {
      const reply = await invoke<UpdateCheckResult>('check_update', { force });
      lastResult.value = reply;
      if (reply.checked && reply.hasUpdate && reply.updateUrl) notify(reply);
      return reply;
    } finally {
      checking.value = false;
    }
  }

  // Once per version for the life of the page; a newer one replaces the notification's content.
  function notify(reply: UpdateCheckResult): void {
    const version = reply.latestVersion;
    if (!version || version === lastNotifiedVersion) return;
    lastNotifiedVersion = version;
    const onScreen = notice.value !== null;
    notice.value = { text: t('update.availableContent', { version }), reply };
    if (onScreen) return;
    void loadPrompts().then((prompts) =>
      prompts.showUpdateNotification(notice, showUpdateDialog, () => (notice.value = null)),
    );
  }

  async function showUpdateDialog(result: UpdateCheckResult): Promise<void> {
    const prompts = await loadPrompts();
    await prompts.askToDownload(result, openUpdateUrl);
  }

  function openUpdateUrl(url: string): Promise<void> {
    return openExternalUrl(url);
  }

  return { checking, lastResult, checkForUpdates, showUpdateDialog, openUpdateUrl };
});
