import { defineStore } from 'pinia';
import { ref } from 'vue';
import { invoke } from '../bridge';
import { setLocale } from '../i18n';
import { setDarkTheme, themeIsDark } from '../theme/color-scheme';
import type { AppConfig } from '../types/models';
import { takeConfigRequest } from './config-request';

function defaultConfig(): AppConfig {
  return {
    hostsPath: '',
    autoSave: false,
    theme: 'system',
    locale: 'zh-CN',
    flushDnsOnSave: true,
    activeGroupId: '',
    shortcutToggleWindow: 'Alt+H',
  };
}

export const useConfigStore = defineStore('config', () => {
  const config = ref<AppConfig>(defaultConfig());

  function applyTheme(theme: string): void {
    setDarkTheme(themeIsDark(theme));
  }

  /** Never fails: without a configuration the page keeps its defaults and asks for the system path. */
  async function loadConfig(): Promise<void> {
    const request = takeConfigRequest() ?? invoke<AppConfig>('get_config');
    try {
      const reply = await request;
      config.value = reply;
      applyTheme(reply.theme);
      setLocale(reply.locale);
      return;
    } catch {
      // Fall through to the system hosts path below.
    }
    try {
      config.value.hostsPath = await invoke<string>('get_system_hosts_path');
    } catch {
      // The path stays as it was.
    }
    applyTheme(config.value.theme);
  }

  /** Takes the record over only once the native side has stored it; a failure goes to the caller. */
  async function saveConfig(next: AppConfig): Promise<void> {
    await invoke<null>('save_config', { config: next });
    config.value = next;
    applyTheme(next.theme);
    setLocale(next.locale);
  }

  return { config, loadConfig, saveConfig, applyTheme };
});
