import { flushPromises, mount, type VueWrapper } from '@vue/test-utils';
import ElementPlus, { ElMessage } from 'element-plus';
import { createPinia } from 'pinia';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import App from '../../App.vue';
import { setLocale } from '../../i18n';
import { useHostsStore } from '../../stores/hosts';
import {
  failWith,
  installFakeColorScheme,
  installFakeNative,
  isDarkTheme,
  replyAfter,
  type CommandHandler,
} from '../../test/fake-native';
import { group, throttled } from '../../test/fixtures';
import type { AppConfig } from '../../types/models';

function storedConfig(theme: string): AppConfig {
  return {
    hostsPath: '/etc/hosts',
    autoSave: false,
    theme,
    locale: 'zh-CN',
    flushDnsOnSave: true,
    activeGroupId: 'g1',
    shortcutToggleWindow: 'Alt+H',
    installId: 'id',
    lastUpdateCheckAt: null,
    minUpdateCheckIntervalSeconds: 3600,
  };
}

function nativeWith(handlers: Record<string, CommandHandler>) {
  return installFakeNative({
    get_config: () => storedConfig('system'),
    read_hosts_file: () => [group('g1', 'Default', true)],
    check_update: () => throttled,
    write_hosts_file: () => null,
    ...handlers,
  });
}

let wrapper: VueWrapper | undefined;
function mountApp() {
  wrapper = mount(App, { global: { plugins: [createPinia(), ElementPlus] }, attachTo: document.body });
  return wrapper;
}

function pressKey(init: KeyboardEventInit): KeyboardEvent {
  const event = new KeyboardEvent('keydown', { cancelable: true, bubbles: true, ...init });
  window.dispatchEvent(event);
  return event;
}

function messages(): string[] {
  return [...document.body.querySelectorAll('.el-message__content')].map((node) => node.textContent ?? '');
}

beforeEach(() => {
  vi.useFakeTimers();
  installFakeColorScheme(false);
  document.documentElement.classList.remove('dark');
});

afterEach(() => {
  wrapper?.unmount();
  wrapper = undefined;
  ElMessage.closeAll();
  vi.useRealTimers();
  setLocale('zh-CN');
});

describe('start-up sequence', () => {
  it('loads the configuration, then the groups, then asks for an unforced update check', async () => {
    const native = nativeWith({ get_config: () => ({ ...storedConfig('system'), locale: 'en-US' }) });

    mountApp();
    await vi.advanceTimersByTimeAsync(0);

    expect(native.calls).toEqual([
      { cmd: 'get_config', args: {} },
      { cmd: 'read_hosts_file', args: {} },
      { cmd: 'check_update', args: { force: false } },
    ]);
    expect(wrapper?.get('.app-header__title').text()).toBe('Pelko Hosts v1.2.0');
  });

  it('goes on without the configuration and ignores a failing update check', async () => {
    const native = nativeWith({
      get_config: failWith('broken'),
      get_system_hosts_path: () => '/etc/hosts',
      check_update: failWith('Update check failed: offline'),
    });

    mountApp();
    await vi.advanceTimersByTimeAsync(0);

    expect(native.calls.map((call) => call.cmd)).toEqual([
      'get_config',
      'get_system_hosts_path',
      'read_hosts_file',
      'check_update',
    ]);
    expect(pressKey({ key: 'r', ctrlKey: true }).defaultPrevented).toBe(true);
  });

  it.each([
    ['fails', (n: number) => Promise.reject(new Error(`Failed to read hosts file: try ${n}`)), 'Failed to read hosts file: try 10'],
    ['stays empty', () => [], null],
  ])('when the group load %s it makes 10 tries, each followed by 500 ms', async (_case, answer, lastError) => {
    let tries = 0;
    const native = nativeWith({ read_hosts_file: () => answer(++tries) });

    mountApp();
    await vi.advanceTimersByTimeAsync(0);
    for (let attempt = 1; attempt <= 10; attempt++) {
      expect(native.count('read_hosts_file')).toBe(attempt);
      await vi.advanceTimersByTimeAsync(499);
      expect(native.count('read_hosts_file')).toBe(attempt);
      expect(native.count('check_update')).toBe(0);
      await vi.advanceTimersByTimeAsync(1);
    }

    expect(native.count('read_hosts_file')).toBe(10);
    expect(native.count('check_update')).toBe(1);
    expect(useHostsStore().error).toBe(lastError);
    await vi.advanceTimersByTimeAsync(60_000);
    expect(native.count('read_hosts_file')).toBe(10);
  });

  it('stops trying as soon as a try brings a group', async () => {
    const replies = [[], [group('g1', 'Default')]];
    const native = nativeWith({ read_hosts_file: () => replies.shift() ?? [] });

    mountApp();
    await vi.advanceTimersByTimeAsync(500);

    expect(native.count('read_hosts_file')).toBe(2);
    expect(native.count('check_update')).toBe(1);
    await vi.advanceTimersByTimeAsync(60_000);
    expect(native.count('read_hosts_file')).toBe(2);
  });

  it('gives up on a try after 3000 ms without cancelling it, and its late reply counts', async () => {
    const replies = [replyAfter(4000, [group('late', 'Late')]), new Promise(() => {})];
    const native = nativeWith({ read_hosts_file: () => replies.shift() });

    mountApp();
    await vi.advanceTimersByTimeAsync(3499);
    expect(native.count('read_hosts_file')).toBe(1);
    await vi.advanceTimersByTimeAsync(1);
    expect(native.count('read_hosts_file')).toBe(2);

    await vi.advanceTimersByTimeAsync(500);
    expect(useHostsStore().groups.map((g) => g.id)).toEqual(['late']);

    // The second try (started at 3500 ms) still waits out its own limit before the list is looked at.
    await vi.advanceTimersByTimeAsync(2499);
    expect(native.count('check_update')).toBe(0);
    await vi.advanceTimersByTimeAsync(1);
    expect(native.count('check_update')).toBe(1);
    await vi.advanceTimersByTimeAsync(60_000);
    expect(native.count('read_hosts_file')).toBe(2);
  });

  it('waits out a try whose reply is on its way, however long it takes, and loads only once', async () => {
    // The window answers at 2500 ms and its reply channel brings the decoded groups at 7000 ms.
    const native = nativeWith({});
    const answer = native.postMessage.getMockImplementation();
    native.postMessage.mockImplementation(async (message: string) => {
      if (!message.includes('read_hosts_file')) return answer ? answer(message) : 'null';
      native.calls.push({ cmd: 'read_hosts_file', args: {} });
      setTimeout(() => window.__pelkoTakeReply?.('7', [group('big', 'Blocklist')]), 7000);
      return replyAfter(2500, '@7') as Promise<string>;
    });

    mountApp();
    await vi.advanceTimersByTimeAsync(6999);
    expect(native.count('read_hosts_file')).toBe(1);
    expect(native.count('check_update')).toBe(0);

    await vi.advanceTimersByTimeAsync(1);
    expect(useHostsStore().groups.map((g) => g.id)).toEqual(['big']);
    expect(native.count('check_update')).toBe(1);
    await vi.advanceTimersByTimeAsync(60_000);
    expect(native.count('read_hosts_file')).toBe(1);
  });
});

describe('keys', () => {
  it('are not caught while the groups are still loading', async () => {
    const native = nativeWith({ read_hosts_file: () => replyAfter(1000, [group('g1', 'Default')]) });

    mountApp();
    await vi.advanceTimersByTimeAsync(500);
    expect(pressKey({ key: 's', ctrlKey: true }).defaultPrevented).toBe(false);
    expect(pressKey({ key: 'r', ctrlKey: true }).defaultPrevented).toBe(false);

    await vi.advanceTimersByTimeAsync(500);
    expect(pressKey({ key: 's', ctrlKey: true }).defaultPrevented).toBe(true);
    expect(native.count('write_hosts_file')).toBe(1);
    expect(native.count('read_hosts_file')).toBe(1);
  });

  it.each([
    ['Ctrl+S saves', { key: 's', ctrlKey: true }, 'write_hosts_file'],
    ['Ctrl+Alt+S saves', { key: 's', ctrlKey: true, altKey: true }, 'write_hosts_file'],
    ['Ctrl+R reloads', { key: 'r', ctrlKey: true }, 'read_hosts_file'],
    ['Ctrl+Shift+S does nothing', { key: 'S', ctrlKey: true, shiftKey: true }, null],
    ['Ctrl+R with Caps Lock does nothing', { key: 'R', ctrlKey: true }, null],
    ['S without Ctrl does nothing', { key: 's', altKey: true, metaKey: true }, null],
    ['Ctrl+F does nothing', { key: 'f', ctrlKey: true }, null],
  ])('%s', async (_case, init, cmd) => {
    const native = nativeWith({});
    mountApp();
    await vi.advanceTimersByTimeAsync(0);
    const before = native.calls.length;

    const event = pressKey(init);
    await vi.advanceTimersByTimeAsync(0);

    expect(event.defaultPrevented).toBe(cmd !== null);
    expect(native.calls.slice(before).map((call) => call.cmd)).toEqual(cmd ? [cmd] : []);
  });

  it.each([
    ['succeeds', () => null, 'hosts 文件已保存', null],
    ['fails', failWith('Failed to write hosts file: denied'), '保存失败', 'Failed to write hosts file: denied'],
  ])('Ctrl+S tells the user when the save %s', async (_case, writeHosts, message, error) => {
    nativeWith({ write_hosts_file: writeHosts });
    mountApp();
    await vi.advanceTimersByTimeAsync(0);

    pressKey({ key: 's', ctrlKey: true });
    await flushPromises();

    expect(messages()).toEqual([message]);
    expect(useHostsStore().error).toBe(error);
  });

  it('are released when the root view leaves the screen', async () => {
    const native = nativeWith({});
    mountApp();
    await vi.advanceTimersByTimeAsync(0);

    wrapper?.unmount();
    wrapper = undefined;

    expect(pressKey({ key: 'r', ctrlKey: true }).defaultPrevented).toBe(false);
    expect(native.count('read_hosts_file')).toBe(1);
  });
});

describe('system colour scheme', () => {
  it.each([
    ['system', true],
    ['light', false],
  ])('a change to dark under the theme %s turns the page dark: %s', async (theme, dark) => {
    const scheme = installFakeColorScheme(false);
    nativeWith({ get_config: () => storedConfig(theme) });
    mountApp();
    await vi.advanceTimersByTimeAsync(0);
    expect(isDarkTheme()).toBe(false);

    scheme.setDark(true);

    expect(isDarkTheme()).toBe(dark);
  });

  it('is not followed before the start-up load ends', async () => {
    const scheme = installFakeColorScheme(false);
    nativeWith({ read_hosts_file: () => replyAfter(1000, [group('g1', 'Default')]) });
    mountApp();
    await vi.advanceTimersByTimeAsync(0);

    scheme.setDark(true);

    expect(isDarkTheme()).toBe(false);
  });
});
