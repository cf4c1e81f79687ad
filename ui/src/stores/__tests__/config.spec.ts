import { createPinia, setActivePinia } from 'pinia';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { locale, setLocale } from '../../i18n';
import { failWith, installFakeColorScheme, installFakeNative, isDarkTheme } from '../../test/fake-native';
import type { AppConfig } from '../../types/models';
import { useConfigStore } from '../config';
import { requestConfig } from '../config-request';

const stored: AppConfig = {
  hostsPath: '/srv/hosts',
  autoSave: true,
  theme: 'dark',
  locale: 'en-US',
  flushDnsOnSave: false,
  activeGroupId: 'g1',
  shortcutToggleWindow: 'Ctrl+F5',
  installId: 'id',
  lastUpdateCheckAt: null,
  minUpdateCheckIntervalSeconds: 3600,
};

beforeEach(() => {
  setActivePinia(createPinia());
  document.documentElement.classList.remove('dark');
});
afterEach(() => setLocale('zh-CN'));

describe('loadConfig', () => {
  it('takes the configuration over and applies its theme and locale', async () => {
    installFakeColorScheme(false);
    installFakeNative({ get_config: () => stored });
    const store = useConfigStore();

    await store.loadConfig();

    expect(store.config).toEqual(stored);
    expect(isDarkTheme()).toBe(true);
    expect(locale.value).toBe('en-US');
  });

  it.each([
    ['the system path answers', () => '/etc/hosts', '/etc/hosts'],
    ['the system path fails too', failWith('unavailable'), ''],
  ])('falls back when get_config fails and %s', async (_case, systemPath, hostsPath) => {
    installFakeColorScheme(true);
    const native = installFakeNative({ get_config: failWith('broken'), get_system_hosts_path: systemPath });
    const store = useConfigStore();

    await expect(store.loadConfig()).resolves.toBeUndefined();

    expect(native.calls.map((call) => call.cmd)).toEqual(['get_config', 'get_system_hosts_path']);
    expect(store.config).toEqual({
      hostsPath,
      autoSave: false,
      theme: 'system',
      locale: 'zh-CN',
      flushDnsOnSave: true,
      activeGroupId: '',
      shortcutToggleWindow: 'Alt+H',
    });
    expect(isDarkTheme()).toBe(true);
    expect(locale.value).toBe('zh-CN');
  });
});

describe('requestConfig', () => {
  it("sends the request that the store's next loadConfig takes up, and that one only", async () => {
    installFakeColorScheme(false);
    const native = installFakeNative({ get_config: () => stored });
    const store = useConfigStore();

    requestConfig();
    expect(native.calls.map((call) => call.cmd)).toEqual(['get_config']);
    expect(store.config.theme).toBe('system');
    await store.loadConfig();
    expect(native.calls.map((call) => call.cmd)).toEqual(['get_config']);
    expect(store.config).toEqual(stored);
    await store.loadConfig();
    expect(native.calls.map((call) => call.cmd)).toEqual(['get_config', 'get_config']);
  });

  it('leaves a failed request to loadConfig, which falls back to the system path', async () => {
    installFakeColorScheme(false);
    const native = installFakeNative({ get_config: failWith('broken'), get_system_hosts_path: () => '/etc/hosts' });
    const store = useConfigStore();

    requestConfig();
    await new Promise((resolve) => setTimeout(resolve, 0));
    await store.loadConfig();

    expect(native.calls.map((call) => call.cmd)).toEqual(['get_config', 'get_system_hosts_path']);
    expect(store.config.hostsPath).toBe('/etc/hosts');
  });
});

describe('saveConfig', () => {
  it('sends the record and takes it over once saved', async () => {
    installFakeColorScheme(false);
    const native = installFakeNative({ save_config: () => null });
    const store = useConfigStore();

    await store.saveConfig(stored);

    expect(native.calls).toEqual([{ cmd: 'save_config', args: { config: stored } }]);
    expect(store.config).toEqual(stored);
    expect(isDarkTheme()).toBe(true);
    expect(locale.value).toBe('en-US');
  });

  it('passes a failure on and keeps configuration, theme and locale', async () => {
    installFakeColorScheme(false);
    installFakeNative({ save_config: failWith('Failed to write hosts file: Write config: denied') });
    const store = useConfigStore();

    await expect(store.saveConfig(stored)).rejects.toBe('Failed to write hosts file: Write config: denied');

    expect(store.config.theme).toBe('system');
    expect(isDarkTheme()).toBe(false);
    expect(locale.value).toBe('zh-CN');
  });
});

describe('applyTheme', () => {
  it.each([
    ['dark', false, true],
    ['light', true, false],
    ['system', true, true],
    ['system', false, false],
    ['unknown', true, true],
  ])('%s with a dark system %s gives dark %s', (theme, systemDark, dark) => {
    installFakeColorScheme(systemDark);
    document.documentElement.classList.toggle('dark', !dark);

    useConfigStore().applyTheme(theme);

    expect(isDarkTheme()).toBe(dark);
  });
});
