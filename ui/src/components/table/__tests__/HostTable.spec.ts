import { flushPromises, mount, type VueWrapper } from '@vue/test-utils';
import ElementPlus from 'element-plus';
import { createPinia } from 'pinia';
import { afterEach, describe, expect, it, onTestFinished } from 'vitest';
import { FINISH_BEFORE_EXIT, offerFinishBeforeExit } from '../../../composables/finish-before-exit';
import { useHostsStore } from '../../../stores/hosts';
import { failWith, installFakeNative, type CommandHandler } from '../../../test/fake-native';
import { entry, group } from '../../../test/fixtures';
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

describe('HostTable with an inline edit open', () => {
  type Store = ReturnType<typeof useHostsStore>;
  type Globals = Record<string, () => Promise<void>>;
  const beta = group('B', 'Beta', false, [entry('e1'), entry('e2')]);
  const triggers: [string, string | null, (store: Store) => Promise<unknown>][] = [
    ['a save of the hosts file', 'write_hosts_file', (store) => store.saveHosts()],
    ['an activation', 'activate_group', (store) => store.activateGroup('B')],
    ['the end of the program', null, () => (globalThis as unknown as Globals)[FINISH_BEFORE_EXIT]!()],
  ];

  async function editSecondRow(typedHostname: string) {
    let answerUpdate!: () => void;
    const updateAnswered = new Promise<void>((resolve) => (answerUpdate = resolve));
    // The native side's Beta: what the activation answers with.
    let stored = beta;
    const native = installFakeNative({
      update_entry: async (args) => {
        await updateAnswered;
        const { ip, hostname, comment } = args as { ip: string; hostname: string; comment: string };
        const updated = { ...entry('e2'), ip, hostname, comment };
        stored = { ...beta, entries: [entry('e1'), updated] };
        return updated;
      },
      write_hosts_file: () => null,
      activate_group: () => [group('A', 'Alpha'), { ...stored, enabled: true }],
    });
    const pinia = createPinia();
    const store = useHostsStore(pinia);
    store.groups = [group('A', 'Alpha', true), beta];
    store.selectGroup('B');
    wrapper = mount(HostTable, { global: { plugins: [pinia, ElementPlus] }, attachTo: document.body });
    await flushPromises();
    await wrapper.findAll('tr.host-entry-row')[1]!.get('.host-entry-row__actions button').trigger('click');
    await wrapper.get<HTMLInputElement>('input[placeholder="Hostname"]').setValue(typedHostname);
    await wrapper.get<HTMLInputElement>('input[placeholder="IP"]').setValue(' 10.0.0.9 ');
    return { native, store, answerUpdate };
  }

  it.each(triggers)('stores it as Enter would before %s, which goes on once it is stored', async (_case, cmd, trigger) => {
    const { native, store, answerUpdate } = await editSecondRow('edited.test');
    onTestFinished(offerFinishBeforeExit());
    let done = false;
    void trigger(store).then(() => (done = true));
    await flushPromises();
    expect(native.calls).toEqual([
      {
        cmd: 'update_entry',
        args: { groupId: 'B', entryId: 'e2', ip: '10.0.0.9', hostname: 'edited.test', comment: '' },
      },
    ]);
    expect(done).toBe(false);

    answerUpdate();
    await flushPromises();
    expect(done).toBe(true);
    expect(native.calls.map((call) => call.cmd)).toEqual(['update_entry', ...(cmd ? [cmd] : [])]);
    expect(store.groups.find((held) => held.id === 'B')!.entries[1]!.hostname).toBe('edited.test');
    expect(wrapper!.find('input[placeholder="Hostname"]').exists()).toBe(false);
  });

  it('drops an edit with an empty host name, as Enter does, and saves what is stored', async () => {
    const { native, store } = await editSecondRow('  ');
    await store.saveHosts();
    expect(native.calls.map((call) => call.cmd)).toEqual(['write_hosts_file']);
    expect(wrapper!.find('input[placeholder="Hostname"]').exists()).toBe(false);
  });
});
