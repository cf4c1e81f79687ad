import { ElMessage } from 'element-plus';
import 'element-plus/es/components/message/style/css';
import { ref } from 'vue';
import { invoke } from '../bridge';
import { t } from '../i18n';
import { useConfigStore } from '../stores/config';
import { useHosts } from '../stores/hosts';
import type { AppConfig } from '../types/models';

/**
 * The settings dialog's working copy of the configuration and what it does with it: the form
 * edits only the copy; Save and Restore system hosts hand it to the configuration store.
 */
export function useSettingsForm() {
  const config = useConfigStore();
  const hosts = useHosts();
  const working = ref<AppConfig>({ ...config.config });

  /** Starts afresh from the stored configuration (every opening of the dialog). */
  function reset(): void {
    working.value = { ...config.config };
  }

  /**
   * Registers a changed shortcut, saves, reloads the groups when the path changed. Resolves
   * true when the dialog may close; a failure leaves everything for the user to retry.
   */
  async function save(): Promise<boolean> {
    const savedPath = config.config.hostsPath;
    const savedShortcut = config.config.shortcutToggleWindow ?? '';
    const next = { ...working.value };
    const nextShortcut = next.shortcutToggleWindow ?? '';
    if (nextShortcut !== savedShortcut) {
      try {
        await invoke<null>('update_global_shortcut', { oldShortcut: savedShortcut, newShortcut: nextShortcut });
      } catch {
        ElMessage.error(t('settings.shortcutRegisterFailed'));
        return false;
      }
    }
    try {
      await config.saveConfig(next);
    } catch {
      return false;
    }
    if (next.hostsPath !== savedPath) await hosts.loadHosts();
    return true;
  }

  /** Points the hosts path back at the system file and saves the whole form with it at once. */
  async function restoreSystemHosts(): Promise<void> {
    try {
      const systemPath = await invoke<string>('get_system_hosts_path');
      working.value = { ...working.value, hostsPath: systemPath };
      await config.saveConfig({ ...working.value });
    } catch {
      ElMessage.error(t('settings.restoreSystemHostsFailed'));
      return;
    }
    await hosts.loadHosts();
    ElMessage.success(t('settings.restoreSystemHostsSuccess'));
  }

  return { working, reset, save, restoreSystemHosts };
}
