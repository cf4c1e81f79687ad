import { createPinia, setActivePinia } from 'pinia';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { setLocale } from '../../i18n';
import { eventually } from '../../test/eventually';
import { installFakeNative } from '../../test/fake-native';
import { group } from '../../test/fixtures';
import { useHostsStore } from '../hosts';

beforeEach(() => setActivePinia(createPinia()));
afterEach(() => {
  document.body.innerHTML = '';
  setLocale('zh-CN');
});

function messages(): string[] {
  return [...document.body.querySelectorAll('.el-message__content')].map((node) => node.textContent ?? '');
}

describe('activateGroup', () => {
  it('names the backup that kept an outside edit and keeps the records as they are', async () => {
    setLocale('en-US');
    installFakeNative({
      activate_group: () => [group('A', 'Alpha'), { ...group('B', 'Beta', true), outsideEditBackup: 'hosts_20261217_121500.bak' }],
    });
    const store = useHostsStore();
    store.groups = [group('A', 'Alpha', true), group('B', 'Beta')];

    await store.activateGroup('B');

    expect(store.groups).toEqual([group('A', 'Alpha'), group('B', 'Beta', true)]);
    await eventually(() =>
      expect(messages()).toEqual([
        'Another program had changed the hosts file; its text was kept as the backup hosts_20261217_121500.bak',
      ]),
    );
  });

  it('says nothing when nothing was kept', async () => {
    installFakeNative({ activate_group: () => [group('A', 'Alpha'), group('B', 'Beta', true)] });
    const store = useHostsStore();
    store.groups = [group('A', 'Alpha', true), group('B', 'Beta')];

    await store.activateGroup('B');

    expect(store.groups).toEqual([group('A', 'Alpha'), group('B', 'Beta', true)]);
    await new Promise((resolve) => setTimeout(resolve, 50));
    expect(messages()).toEqual([]);
  });
});
