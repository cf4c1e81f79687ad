import { flushPromises, mount, type VueWrapper } from '@vue/test-utils';
import ElementPlus from 'element-plus';
import { createPinia } from 'pinia';
import { afterEach, describe, expect, it } from 'vitest';
import { useHostsStore } from '../../../stores/hosts';
import { failWith, installFakeNative, type CommandHandler } from '../../../test/fake-native';
import { group } from '../../../test/fixtures';
import HostTable from '../HostTable.vue';

let wrapper: VueWrapper | undefined;
afterEach(() => {
  wrapper?.unmount();
  wrapper = undefined;
});

describe('HostTable before and after the first load', () => {
  it.each<[string, CommandHandler, boolean]>([
    ['an empty load', () => [], true],
    ['a failed load', failWith('Failed to read hosts file: denied'), true],
    ['a load with groups', () => [group('a', 'Alpha', true)], false],
  ])('draws the select-a-group illustration only once the first load has ended: %s', async (_case, reply, illustrated) => {
    let answer!: () => void;
    const answered = new Promise<void>((resolve) => (answer = resolve));
    installFakeNative({ read_hosts_file: async (args) => (await answered, reply(args)) });
    const pinia = createPinia();
    wrapper = mount(HostTable, { global: { plugins: [pinia, ElementPlus] } });
    const loading = useHostsStore(pinia).loadHosts();
    await flushPromises();
    expect(wrapper.find('.host-table__no-group').exists()).toBe(false);
    expect(wrapper.find('.host-table-toolbar').exists()).toBe(false);

    answer();
    await loading;
    await flushPromises();

    expect(wrapper.find('.host-table__no-group').exists()).toBe(illustrated);
    expect(wrapper.find('.host-table-toolbar').exists()).toBe(!illustrated);
  });
});
