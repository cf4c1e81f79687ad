import { createPinia, setActivePinia } from 'pinia';
import { beforeEach, describe, expect, it } from 'vitest';
import { failWith, installFakeNative } from '../../test/fake-native';
import { group } from '../../test/fixtures';
import { useHostsStore } from '../hosts';
import { selectionAfterLoad } from '../hosts-selection';

beforeEach(() => setActivePinia(createPinia()));

describe('selectionAfterLoad', () => {
  const reply = [group('n1', 'Work'), group('n2', 'Dev', true), group('n3', 'Dev')];

  it.each([
    ['keeps the remembered name under a new id', reply, 'Work', 'old', 'n1'],
    ['takes the first of two groups with the remembered name', reply, 'Dev', 'old', 'n2'],
    ['falls back to the first group when the name is gone', reply, 'Gone', 'old', 'n1'],
    ['selects nothing when a remembered name meets an empty reply', [], 'Work', 'old', null],
    ['selects the group that is on at first load', reply, null, null, 'n2'],
    ['selects the first group when none is on', [group('a', 'A'), group('b', 'B')], null, null, 'a'],
    ['selects nothing for an empty first load', [], null, null, null],
    ['keeps an id whose group has gone', reply, null, 'stale', 'stale'],
  ])('%s', (_case, groups, rememberedName, selectedId, expected) => {
    expect(selectionAfterLoad(groups, rememberedName, selectedId)).toBe(expected);
  });
});

describe('loadHosts', () => {
  it('takes the reply, selects by the load rule and clears the unsaved mark', async () => {
    installFakeNative({ read_hosts_file: () => [group('a', 'A'), group('b', 'B', true)] });
    const store = useHostsStore();
    store.hasUnsavedChanges = true;
    store.error = 'old failure';

    await store.loadHosts();

    expect(store.groups.map((g) => g.id)).toEqual(['a', 'b']);
    expect(store.selectedGroup?.id).toBe('b');
    expect(store.hasUnsavedChanges).toBe(false);
    expect(store.error).toBeNull();
    expect(store.loading).toBe(false);
  });

  it('remembers the selected name from before the call', async () => {
    const native = installFakeNative({ read_hosts_file: () => [group('a1', 'A'), group('b1', 'B')] });
    const store = useHostsStore();
    store.groups = [group('a0', 'A'), group('b0', 'B')];
    store.selectedGroupId = 'b0';

    await store.loadHosts();

    expect(native.count('read_hosts_file')).toBe(1);
    expect(store.selectedGroupId).toBe('b1');
  });

  it('records a failure and leaves list, selection and unsaved mark alone', async () => {
    installFakeNative({ read_hosts_file: failWith('Failed to read hosts file: denied') });
    const store = useHostsStore();
    store.groups = [group('a', 'A')];
    store.selectedGroupId = 'a';
    store.hasUnsavedChanges = true;

    await expect(store.loadHosts()).resolves.toBeUndefined();

    expect(store.error).toBe('Failed to read hosts file: denied');
    expect(store.groups.map((g) => g.id)).toEqual(['a']);
    expect(store.selectedGroupId).toBe('a');
    expect(store.hasUnsavedChanges).toBe(true);
    expect(store.loading).toBe(false);
  });

  it('is loading until the first of two overlapping loads ends', async () => {
    const replies: Array<(groups: unknown) => void> = [];
    installFakeNative({ read_hosts_file: () => new Promise((resolve) => replies.push(resolve)) });
    const store = useHostsStore();

    const first = store.loadHosts();
    const second = store.loadHosts();
    expect(store.loading).toBe(true);
    await Promise.resolve();
    replies[1]?.([group('late', 'Late')]);
    await second;
    expect(store.loading).toBe(false);

    replies[0]?.([group('early', 'Early')]);
    await first;
    expect(store.groups.map((g) => g.id)).toEqual(['early']);
  });
});

describe('saveHosts', () => {
  it('writes the hosts file and clears the unsaved mark', async () => {
    const native = installFakeNative({ write_hosts_file: () => null });
    const store = useHostsStore();
    store.hasUnsavedChanges = true;

    await store.saveHosts();

    expect(native.calls).toEqual([{ cmd: 'write_hosts_file', args: {} }]);
    expect(store.hasUnsavedChanges).toBe(false);
  });

  it('records a failure and passes it on', async () => {
    installFakeNative({ write_hosts_file: failWith('Failed to write hosts file: denied') });
    const store = useHostsStore();
    store.hasUnsavedChanges = true;

    await expect(store.saveHosts()).rejects.toBe('Failed to write hosts file: denied');

    expect(store.error).toBe('Failed to write hosts file: denied');
    expect(store.hasUnsavedChanges).toBe(true);
    expect(store.loading).toBe(false);
  });
});
