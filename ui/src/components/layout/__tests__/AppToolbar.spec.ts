import { flushPromises, mount, type VueWrapper } from '@vue/test-utils';
import ElementPlus from 'element-plus';
import { createPinia } from 'pinia';
import { afterEach, describe, expect, it } from 'vitest';
import { setLocale } from '../../../i18n';
import { useHostsStore } from '../../../stores/hosts';
import { failWith, installFakeNative, type CommandHandler } from '../../../test/fake-native';
import AppToolbar from '../AppToolbar.vue';
import { eventually } from '../../../test/eventually';

let wrapper: VueWrapper | undefined;
afterEach(() => {
  wrapper?.unmount();
  wrapper = undefined;
  document.body.innerHTML = '';
  setLocale('zh-CN');
});

function mountToolbar(handlers: Record<string, CommandHandler> = {}) {
  const native = installFakeNative(handlers);
  const pinia = createPinia();
  wrapper = mount(AppToolbar, { global: { plugins: [pinia, ElementPlus] }, attachTo: document.body });
  return { native, hosts: useHostsStore(pinia), view: wrapper };
}

function messages(): string[] {
  return [...document.body.querySelectorAll('.el-message__content')].map((node) => node.textContent ?? '');
}

describe('AppToolbar', () => {
  it.each([
    [false, false, '保存', true, false],
    [false, true, '保存 *', false, false],
    [true, true, '保存 *', true, true],
    [true, false, '保存', true, true],
  ])('loading %s, unsaved %s: Save reads "%s", disabled %s; Reload disabled %s', async (loading, unsaved, text, saveOff, reloadOff) => {
    const { hosts, view } = mountToolbar();
    hosts.loading = loading;
    hosts.hasUnsavedChanges = unsaved;
    await flushPromises();

    const [reload, save] = view.findAll('.el-button');
    expect(save?.text()).toBe(text);
    expect(save?.attributes('disabled') !== undefined).toBe(saveOff);
    expect(reload?.attributes('disabled') !== undefined).toBe(reloadOff);
  });

  it('reloads and saves from its buttons, announcing the save', async () => {
    const { native, hosts, view } = mountToolbar({
      read_hosts_file: () => [],
      write_hosts_file: () => null,
    });
    hosts.hasUnsavedChanges = true;
    await flushPromises();
    const [reload, save] = view.findAll('.el-button');

    await reload?.trigger('click');
    await flushPromises();
    hosts.hasUnsavedChanges = true;
    await flushPromises();
    await save?.trigger('click');
    await flushPromises();

    expect(native.calls.map((call) => call.cmd)).toEqual(['read_hosts_file', 'write_hosts_file']);
    expect(messages()).toEqual(['hosts 文件已保存']);
  });

  const refused =
    'Failed to write hosts file: Backup failed: /etc/hosts.bak: Permission denied (os error 13); administrator rights are needed';
  it.each([
    [
      'keeps an outside edit',
      () => ({ outsideEditBackup: 'hosts_20261217_121500.bak' }),
      ['hosts 文件已保存。它曾被其他程序修改，修改后的内容已保存为备份 hosts_20261217_121500.bak'],
    ],
    ['is refused by the system', failWith(refused), ['保存失败：需要管理员权限']],
    ['fails otherwise', failWith('Failed to write hosts file: /etc/hosts: No space left on device (os error 28)'), ['保存失败']],
  ])('a save that %s says so', async (_case, write, expected) => {
    const { hosts, view } = mountToolbar({ write_hosts_file: write });
    hosts.hasUnsavedChanges = true;
    await flushPromises();
    const [, save] = view.findAll('.el-button');

    await save?.trigger('click');

    await eventually(() => expect(messages()).toEqual(expected));
  });

  async function chooseTool(view: VueWrapper, label: string) {
    await view.get('.app-toolbar__tools').trigger('click');
    await eventually(() => {
      if (!document.querySelector('.el-dropdown-menu__item')) throw new Error('menu not open');
    });
    const items = [...document.querySelectorAll<HTMLElement>('.el-dropdown-menu__item')];
    expect(items.map((node) => node.textContent?.trim())).toEqual(['刷新 DNS', '备份管理', '设置']);
    expect(items.every((node) => node.querySelector('.el-icon svg'))).toBe(true);
    items.find((node) => node.textContent?.trim() === label)?.click();
    await flushPromises();
  }

  it.each([
    ['备份管理', 'openBackup'],
    ['设置', 'openSettings'],
  ])('the Tools item %s raises %s', async (label, event) => {
    const { native, view } = mountToolbar();

    await chooseTool(view, label);

    expect(view.emitted(event)).toHaveLength(1);
    expect(native.calls).toEqual([]);
  });

  it.each([
    ['succeeds', () => 'flushed output', 'DNS 缓存已刷新'],
    ['fails', failWith('Failed to flush DNS: no resolvectl'), 'DNS 刷新失败'],
  ])('flushing DNS that %s shows a fixed message only', async (_case, flush, message) => {
    const { native, hosts, view } = mountToolbar({ flush_dns: flush });

    await chooseTool(view, '刷新 DNS');

    expect(native.calls).toEqual([{ cmd: 'flush_dns', args: {} }]);
    await eventually(() => expect(messages()).toEqual([message]));
    expect(hosts.error).toBeNull();
  });
});
