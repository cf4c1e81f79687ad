import { ElMessage } from 'element-plus';
import { createPinia, setActivePinia } from 'pinia';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { setLocale } from '../../i18n';
import { useConfigStore } from '../../stores/config';
import { failWith, installFakeColorScheme, installFakeNative, type CommandHandler } from '../../test/fake-native';
import { group } from '../../test/fixtures';
import type { AppConfig } from '../../types/models';
import { useSettingsForm } from '../use-settings-form';
import { eventually } from '../../test/eventually';

const stored: AppConfig = {
  hostsPath: '/srv/hosts',
  autoSave: false,
  theme: 'light',
  locale: 'en-US',
  flushDnsOnSave: true,
  activeGroupId: 'g1',
  shortcutToggleWindow: 'Alt+H',
  installId: 'install',
  lastUpdateCheckAt: null,
  minUpdateCheckIntervalSeconds: 3600,
};

const toasts = () => [...document.querySelectorAll('.el-message')].map((toast) => toast.textContent?.trim());

function start(handlers: Record<string, CommandHandler> = {}) {
  const native = installFakeNative({
    update_global_shortcut: () => null,
    save_config: () => null,
    read_hosts_file: () => [group('g1', 'Work', true)],
    get_system_hosts_path: () => '/etc/hosts',
    ...handlers,
  });
  const config = useConfigStore();
  config.config = { ...stored };
  const form = useSettingsForm();
  return { native, config, form, commands: () => native.calls.map((call) => call.cmd) };
}

beforeEach(() => {
  setActivePinia(createPinia());
  installFakeColorScheme(false);
  setLocale('en-US');
});
afterEach(() => {
  ElMessage.closeAll();
  document.body.innerHTML = '';
  setLocale('zh-CN');
});

describe('save', () => {
  it.each<[string, Partial<AppConfig>, string[]]>([
    ['nothing changed', {}, ['save_config']],
    ['only the theme changed', { theme: 'dark' }, ['save_config']],
    ['the path changed', { hostsPath: '/srv/other' }, ['save_config', 'read_hosts_file']],
    ['the shortcut changed', { shortcutToggleWindow: 'Ctrl+F5' }, ['update_global_shortcut', 'save_config']],
    ['shortcut and path changed', { shortcutToggleWindow: '', hostsPath: '' }, ['update_global_shortcut', 'save_config', 'read_hosts_file']],
  ])('with %s runs %j and closes', async (_case, changes, commands) => {
    const run = start();
    Object.assign(run.form.working.value, changes);

    await expect(run.form.save()).resolves.toBe(true);

    expect(run.commands()).toEqual(commands);
    const sent = run.native.calls.find((call) => call.cmd === 'save_config')?.args;
    expect(sent).toEqual({ config: { ...stored, ...changes } });
    expect(run.config.config).toEqual({ ...stored, ...changes });
  });

  it('registers a cleared shortcut as an empty one, old shortcut first', async () => {
    const run = start();
    run.form.working.value.shortcutToggleWindow = '';

    await run.form.save();

    expect(run.native.calls[0]).toEqual({ cmd: 'update_global_shortcut', args: { oldShortcut: 'Alt+H', newShortcut: '' } });
    expect(run.config.config.shortcutToggleWindow).toBe('');
  });

  it('stops at a refused shortcut with its message, saving nothing', async () => {
    const run = start({ update_global_shortcut: failWith('Invalid shortcut: unsupported key " "') });
    run.form.working.value = { ...run.form.working.value, shortcutToggleWindow: 'Ctrl+ ', theme: 'dark' };

    await expect(run.form.save()).resolves.toBe(false);

    expect(run.commands()).toEqual(['update_global_shortcut']);
    expect(run.config.config).toEqual(stored);
    expect(run.form.working.value.shortcutToggleWindow).toBe('Ctrl+ ');
    await eventually(() => expect(toasts()).toEqual(['Failed to register shortcut']));
  });

  it('stays open without a message when the configuration cannot be saved', async () => {
    const run = start({ save_config: failWith('Failed to write config: disk full') });
    Object.assign(run.form.working.value, { shortcutToggleWindow: 'Ctrl+K', hostsPath: '/srv/other' });

    await expect(run.form.save()).resolves.toBe(false);

    expect(run.commands()).toEqual(['update_global_shortcut', 'save_config']);
    expect(run.config.config).toEqual(stored);
    expect(toasts()).toEqual([]);
  });
});

describe('restoreSystemHosts', () => {
  it('saves the whole form with the system path, reloads and says so', async () => {
    const run = start();
    Object.assign(run.form.working.value, { theme: 'dark', shortcutToggleWindow: 'Ctrl+K' });

    await run.form.restoreSystemHosts();

    expect(run.commands()).toEqual(['get_system_hosts_path', 'save_config', 'read_hosts_file']);
    const restored = { ...stored, theme: 'dark', shortcutToggleWindow: 'Ctrl+K', hostsPath: '/etc/hosts' };
    expect(run.config.config).toEqual(restored);
    expect(run.form.working.value).toEqual(restored);
    expect(document.documentElement.classList.contains('dark')).toBe(true);
    await eventually(() => expect(toasts()).toEqual(['Switched to system hosts and reloaded']));

    // The shortcut went into the stored configuration unregistered: a later save has nothing to register.
    await run.form.save();
    expect(run.commands().slice(3)).toEqual(['save_config']);
  });

  it.each([
    ['the system path is unknown', { get_system_hosts_path: failWith('no system root') }, ['get_system_hosts_path'], '/srv/hosts'],
    ['the save fails', { save_config: failWith('Failed to write config: denied') }, ['get_system_hosts_path', 'save_config'], '/etc/hosts'],
  ])('when %s reports the failure and keeps the store', async (_case, handlers, commands, shownPath) => {
    const run = start(handlers);

    await run.form.restoreSystemHosts();

    expect(run.commands()).toEqual(commands);
    expect(run.config.config).toEqual(stored);
    expect(run.form.working.value.hostsPath).toBe(shownPath);
    await eventually(() => expect(toasts()).toEqual(['Failed to restore system hosts']));
  });
});

describe('reset', () => {
  it('drops the edits and starts from the stored configuration', () => {
    const run = start();
    run.form.working.value.theme = 'dark';
    run.config.config = { ...stored, locale: 'zh-CN' };

    run.form.reset();

    expect(run.form.working.value).toEqual({ ...stored, locale: 'zh-CN' });
    expect(run.form.working.value).not.toBe(run.config.config);
  });
});
