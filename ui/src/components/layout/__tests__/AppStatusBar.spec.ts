import { flushPromises, mount, type VueWrapper } from '@vue/test-utils';
import ElementPlus from 'element-plus';
import { createPinia } from 'pinia';
import { afterEach, describe, expect, it } from 'vitest';
import { setLocale } from '../../../i18n';
import { useHostsStore } from '../../../stores/hosts';
import { installFakeNative } from '../../../test/fake-native';
import { entry, group } from '../../../test/fixtures';
import AppStatusBar from '../AppStatusBar.vue';

let wrapper: VueWrapper | undefined;
afterEach(() => {
  wrapper?.unmount();
  wrapper = undefined;
  setLocale('zh-CN');
});

function mountStatusBar() {
  installFakeNative({});
  const pinia = createPinia();
  wrapper = mount(AppStatusBar, { global: { plugins: [pinia, ElementPlus] } });
  return { hosts: useHostsStore(pinia), view: wrapper };
}

describe('AppStatusBar', () => {
  it('shows the counts and the saved tag, then the unsaved tag', async () => {
    const { hosts, view } = mountStatusBar();
    setLocale('en-US');
    hosts.groups = [group('a', 'A', true, [entry('1'), entry('2', false)]), group('b', 'B', false, [entry('3')])];
    await flushPromises();
    expect(view.get('span').text()).toBe('1 / 3 entries active');
    expect(view.get('.el-tag').text()).toBe('Saved');

    hosts.hasUnsavedChanges = true;
    await flushPromises();
    expect(view.get('.el-tag').text()).toBe('Unsaved changes');
  });

  it.each(['Enter', ' '])('clears the error from the keyboard with %j', async (key) => {
    const { hosts, view } = mountStatusBar();
    hosts.error = 'Failed to write hosts file';
    await flushPromises();

    await view.get('[role="button"]').trigger('keydown', { key });

    expect(hosts.error).toBeNull();
  });

  it.each([
    ['zh-CN', '错误: Failed to write hosts file: /etc/hosts: Permission denied (os error 13)；需要管理员权限'],
    ['en-US', 'Error: Failed to write hosts file: /etc/hosts: Permission denied (os error 13); administrator rights are needed'],
  ])('in %s says that a refused write needs administrator rights', async (locale, shown) => {
    const { hosts, view } = mountStatusBar();
    setLocale(locale);
    hosts.error = 'Failed to write hosts file: /etc/hosts: Permission denied (os error 13); administrator rights are needed';
    await flushPromises();

    expect(view.get('.app-status-bar__error').text()).toBe(shown);
  });

  it('shows an error as text until a click clears it', async () => {
    const { hosts, view } = mountStatusBar();
    hosts.error = 'Failed to write hosts file: <img src=x>';
    await flushPromises();

    const error = view.get('.app-status-bar__error');
    expect(error.text()).toBe('错误: Failed to write hosts file: <img src=x>');
    expect(view.find('img').exists()).toBe(false);

    await error.trigger('click');
    expect(hosts.error).toBeNull();
    expect(view.text()).toContain('0 / 0 条记录已启用');
  });
});
