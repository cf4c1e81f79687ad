import { createPinia, setActivePinia } from 'pinia';
import { beforeEach, describe, expect, it } from 'vitest';
import type { CommandArgs } from '../../bridge';
import { failWith, installFakeNative, type CommandHandler } from '../../test/fake-native';
import { entry, group } from '../../test/fixtures';
import type { HostGroup } from '../../types/models';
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
    ['drops an id whose group has gone for the group that is on', reply, null, 'stale', 'n2'],
    ['drops an id whose group has gone when the reply is empty', [], null, 'stale', null],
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

  it('keeps the unsaved mark when the hosts file lacks what the list renders', async () => {
    installFakeNative({
      read_hosts_file: () => [{ ...group('a', 'A', true), adoptedHostsFileChanges: false, hostsFileCurrent: false }],
    });
    const store = useHostsStore();

    await store.loadHosts();

    expect(store.hasUnsavedChanges).toBe(true);
    expect(store.groups[0]).not.toHaveProperty('hostsFileCurrent');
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

describe('held edits', () => {
  it.each([
    ['saveHosts', 'write_hosts_file', (s: ReturnType<typeof useHostsStore>) => s.saveHosts()],
    ['activateGroup', 'activate_group', (s: ReturnType<typeof useHostsStore>) => s.activateGroup('B')],
  ])('%s stores the edits a view holds back before the hosts file is written', async (_name, cmd, call) => {
    const native = installFakeNative({
      update_group_from_text: () => group('A', 'Alpha', true),
      write_hosts_file: () => null,
      activate_group: () => [group('A', 'Alpha'), group('B', 'Beta', true)],
    });
    const store = useHostsStore();
    store.groups = [group('A', 'Alpha', true), group('B', 'Beta')];
    let release!: () => void;
    const typed = new Promise<void>((resolve) => (release = resolve));
    const releaseHold = store.holdPendingEdits(async () => {
      await store.updateGroupFromText('A', '10.0.0.1 typed.test');
      await typed;
    });

    const writing = call(store);
    await new Promise((resolve) => setTimeout(resolve, 0));
    expect(native.calls.map((sent) => sent.cmd)).toEqual(['update_group_from_text']);
    release();
    await writing;
    expect(native.calls.map((sent) => sent.cmd)).toEqual(['update_group_from_text', cmd]);

    releaseHold();
    native.calls.length = 0;
    await store.saveHosts();
    expect(native.calls.map((sent) => sent.cmd)).toEqual(['write_hosts_file']);
  });
});

// A and B with entries; B is selected, a change is unsaved and an earlier failure is on show.
function seededStore() {
  const store = useHostsStore();
  store.groups = [
    group('A', 'Alpha', true, [entry('a1'), entry('a2', false)]),
    group('B', 'Beta', false, [entry('b1')]),
  ];
  store.selectedGroupId = 'B';
  store.hasUnsavedChanges = false;
  store.error = 'earlier failure';
  return store;
}

/** Each group as "name[*]:entry ids", the star for a group that is on, "-" after an entry that is off. */
function summary(groups: readonly HostGroup[]): string[] {
  return groups.map(
    (g) => `${g.name}${g.enabled ? '*' : ''}:${g.entries.map((e) => e.id + (e.enabled ? '' : '-')).join(',')}`,
  );
}

type Store = ReturnType<typeof useHostsStore>;

interface ListChange {
  call: (store: Store) => Promise<unknown>;
  cmd: string;
  args: CommandArgs;
  reply: unknown;
  list: string[];
  selected: string | null;
  unsaved: boolean;
  untouched?: string;
}

const listChanges: Record<string, ListChange> = {
  addGroup: {
    call: (s) => s.addGroup('Gamma'),
    cmd: 'add_group',
    args: { name: 'Gamma' },
    reply: group('C', 'Gamma'),
    list: ['Alpha*:a1,a2-', 'Beta:b1', 'Gamma:'],
    selected: 'C',
    unsaved: true,
    untouched: 'A',
  },
  'deleteGroup of the selected group': {
    call: (s) => s.deleteGroup('B'),
    cmd: 'delete_group',
    args: { groupId: 'B' },
    reply: [group('A', 'Alpha', true)],
    list: ['Alpha*:'],
    selected: 'A',
    unsaved: true,
  },
  'deleteGroup of another group': {
    call: (s) => s.deleteGroup('A'),
    cmd: 'delete_group',
    args: { groupId: 'A' },
    reply: [group('B', 'Beta', true)],
    list: ['Beta*:'],
    selected: 'B',
    unsaved: true,
  },
  'deleteGroup of the last group': {
    call: (s) => s.deleteGroup('B'),
    cmd: 'delete_group',
    args: { groupId: 'B' },
    reply: [],
    list: [],
    selected: null,
    unsaved: true,
  },
  activateGroup: {
    call: (s) => s.activateGroup('B'),
    cmd: 'activate_group',
    args: { groupId: 'B' },
    reply: [group('A', 'Alpha'), group('B', 'Beta', true)],
    list: ['Alpha:', 'Beta*:'],
    selected: 'B',
    unsaved: false,
  },
  renameGroup: {
    call: (s) => s.renameGroup('B', 'Bee'),
    cmd: 'rename_group',
    args: { groupId: 'B', name: 'Bee' },
    reply: group('B', 'Bee', false, [entry('b1')]),
    list: ['Alpha*:a1,a2-', 'Bee:b1'],
    selected: 'B',
    unsaved: true,
    untouched: 'A',
  },
  'reorderGroups with an unknown and a repeated id': {
    call: (s) => s.reorderGroups(['B', 'X', 'A', 'B']),
    cmd: 'reorder_groups',
    args: { groupIds: ['B', 'X', 'A', 'B'] },
    reply: null,
    list: ['Beta:b1', 'Alpha*:a1,a2-'],
    selected: 'B',
    unsaved: true,
    untouched: 'A',
  },
  'reorderGroups leaving a group out': {
    call: (s) => s.reorderGroups(['B']),
    cmd: 'reorder_groups',
    args: { groupIds: ['B'] },
    reply: null,
    list: ['Beta:b1', 'Alpha*:a1,a2-'],
    selected: 'B',
    unsaved: true,
  },
  addEntry: {
    call: (s) => s.addEntry('B', '10.0.0.1', 'new.test', 'note'),
    cmd: 'add_entry',
    args: { groupId: 'B', ip: '10.0.0.1', hostname: 'new.test', comment: 'note' },
    reply: entry('b2'),
    list: ['Alpha*:a1,a2-', 'Beta:b1,b2'],
    selected: 'B',
    unsaved: true,
    untouched: 'A',
  },
  updateEntry: {
    call: (s) => s.updateEntry('A', 'a1', '10.0.0.2', 'changed.test', ''),
    cmd: 'update_entry',
    args: { groupId: 'A', entryId: 'a1', ip: '10.0.0.2', hostname: 'changed.test', comment: '' },
    reply: { ...entry('a1', false), hostname: 'changed.test' },
    list: ['Alpha*:a1-,a2-', 'Beta:b1'],
    selected: 'B',
    unsaved: true,
    untouched: 'B',
  },
  deleteEntry: {
    call: (s) => s.deleteEntry('A', 'a1'),
    cmd: 'delete_entry',
    args: { groupId: 'A', entryId: 'a1' },
    reply: null,
    list: ['Alpha*:a2-', 'Beta:b1'],
    selected: 'B',
    unsaved: true,
    untouched: 'B',
  },
  toggleEntry: {
    call: (s) => s.toggleEntry('A', 'a2', true),
    cmd: 'toggle_entry',
    args: { groupId: 'A', entryId: 'a2', enabled: true },
    reply: entry('a2', true),
    list: ['Alpha*:a1,a2', 'Beta:b1'],
    selected: 'B',
    unsaved: true,
    untouched: 'B',
  },
  'toggleEntry in a group the list lacks': {
    call: (s) => s.toggleEntry('X', 'a2', true),
    cmd: 'toggle_entry',
    args: { groupId: 'X', entryId: 'a2', enabled: true },
    reply: entry('a2', true),
    list: ['Alpha*:a1,a2-', 'Beta:b1'],
    selected: 'B',
    unsaved: true,
    untouched: 'A',
  },
  reorderEntries: {
    call: (s) => s.reorderEntries('A', ['a2', 'zz', 'a1']),
    cmd: 'reorder_entries',
    args: { groupId: 'A', entryIds: ['a2', 'zz', 'a1'] },
    reply: null,
    list: ['Alpha*:a2-,a1', 'Beta:b1'],
    selected: 'B',
    unsaved: true,
    untouched: 'B',
  },
};

describe('recorded list changes', () => {
  it.each(Object.entries(listChanges))('%s applies its reply', async (_name, change) => {
    const native = installFakeNative({ [change.cmd]: () => change.reply });
    const store = seededStore();
    const before = store.groups;
    if (change.cmd === 'activate_group') store.hasUnsavedChanges = true;

    await expect(change.call(store)).resolves.toBeUndefined();

    expect(native.calls).toEqual([{ cmd: change.cmd, args: change.args }]);
    expect(summary(store.groups)).toEqual(change.list);
    expect(store.groups).not.toBe(before);
    if (change.untouched) {
      const id = change.untouched;
      expect(store.groups.find((g) => g.id === id)).toBe(before.find((g) => g.id === id));
    }
    expect(store.selectedGroupId).toBe(change.selected);
    expect(store.hasUnsavedChanges).toBe(change.unsaved);
    expect(store.error).toBe('earlier failure');
    expect(store.listReplacements).toBe(0);
  });

  it.each(Object.entries(listChanges))('%s records a failure and changes nothing else', async (_name, change) => {
    installFakeNative({ [change.cmd]: failWith(`${change.cmd} refused`) });
    const store = seededStore();
    const before = store.groups;

    await expect(change.call(store)).resolves.toBeUndefined();

    expect(store.groups).toBe(before);
    expect(store.selectedGroupId).toBe('B');
    expect(store.hasUnsavedChanges).toBe(false);
    expect(store.error).toBe(`${change.cmd} refused`);
  });
});

// The native side answers in the order the calls arrived and keeps, after the named ones, what a
// reorder did not name: here what an add made while the reorder was on its way.
describe('a reorder answered after an add it did not know of', () => {
  function heldReply() {
    let release: (value: unknown) => void = () => {};
    const reply = new Promise((resolve) => (release = resolve));
    return { reply, release };
  }

  it.each([
    {
      what: 'entries',
      add: (s: Store) => s.addEntry('A', '10.0.0.9', 'late.test', ''),
      addCmd: 'add_entry',
      added: entry('a3'),
      reorder: (s: Store) => s.reorderEntries('A', ['a2', 'a1']),
      reorderCmd: 'reorder_entries',
      list: ['Alpha*:a2-,a1,a3', 'Beta:b1'],
    },
    {
      what: 'groups',
      add: (s: Store) => s.addGroup('Gamma'),
      addCmd: 'add_group',
      added: group('C', 'Gamma'),
      reorder: (s: Store) => s.reorderGroups(['B', 'A']),
      reorderCmd: 'reorder_groups',
      list: ['Beta:b1', 'Alpha*:a1,a2-', 'Gamma:'],
    },
  ])('keeps the $what added meanwhile, after the reordered ones', async (change) => {
    const add = heldReply();
    installFakeNative({ [change.addCmd]: () => add.reply, [change.reorderCmd]: () => add.reply.then(() => null) });
    const store = seededStore();

    const adding = change.add(store);
    const reordering = change.reorder(store);
    add.release(change.added);
    await adding;
    await reordering;

    expect(summary(store.groups)).toEqual(change.list);
  });
});

describe('activateGroup', () => {
  it('sends nothing for the first group that is on, even when a later one is on too', async () => {
    const native = installFakeNative({ activate_group: () => [group('A', 'Alpha'), group('B', 'Beta', true)] });
    const store = seededStore();
    store.groups = [group('A', 'Alpha', true), group('B', 'Beta', true)];
    store.hasUnsavedChanges = true;

    await store.activateGroup('A');
    expect(native.calls).toEqual([]);
    expect(store.hasUnsavedChanges).toBe(true);
    expect(store.error).toBe('earlier failure');

    await store.activateGroup('B');
    expect(summary(store.groups)).toEqual(['Alpha:', 'Beta*:']);
  });

  it('moves a selection whose group the reply lacks to the group that is on', async () => {
    installFakeNative({ activate_group: () => [group('A', 'Alpha'), group('C', 'Gamma', true)] });
    const store = seededStore();

    await store.activateGroup('C');

    expect(store.selectedGroupId).toBe('C');
  });
});

describe('passed-on actions', () => {
  interface Passing {
    call: (store: Store) => Promise<unknown>;
    cmd: string;
    args: CommandArgs;
    reply: unknown;
  }
  const passing: Record<string, Passing> = {
    flushDns: { call: (s) => s.flushDns(), cmd: 'flush_dns', args: {}, reply: 'flushed' },
    createBackup: { call: (s) => s.createBackup(), cmd: 'create_backup', args: {}, reply: '/b/hosts_1.bak' },
    listBackups: {
      call: (s) => s.listBackups(),
      cmd: 'list_backups',
      args: {},
      reply: [{ name: 'hosts_1.bak', path: '/b/hosts_1.bak', modified: '2024-01-01 00:00:00', size: 3 }],
    },
    deleteBackup: {
      call: (s) => s.deleteBackup('/b/hosts_1.bak'),
      cmd: 'delete_backup',
      args: { backupPath: '/b/hosts_1.bak' },
      reply: null,
    },
    exportGroup: { call: (s) => s.exportGroup('A'), cmd: 'export_group', args: { groupId: 'A' }, reply: 'text' },
    getGroupText: { call: (s) => s.getGroupText('A'), cmd: 'get_group_text', args: { groupId: 'A' }, reply: 'text' },
  };

  it.each(Object.entries(passing))('%s hands the reply to the caller and leaves the list', async (_name, action) => {
    const native = installFakeNative({ [action.cmd]: () => action.reply });
    const store = seededStore();
    const before = store.groups;

    await expect(action.call(store)).resolves.toEqual(action.reply);

    expect(native.calls).toEqual([{ cmd: action.cmd, args: action.args }]);
    expect(store.groups).toBe(before);
    expect(store.hasUnsavedChanges).toBe(false);
  });

  const all: Record<string, Passing> = {
    ...passing,
    restoreBackup: { call: (s) => s.restoreBackup('/b/x.bak'), cmd: 'restore_backup', args: {}, reply: null },
    importFromText: { call: (s) => s.importFromText('1.1.1.1 a', 'I'), cmd: 'import_from_text', args: {}, reply: null },
    updateGroupFromText: {
      call: (s) => s.updateGroupFromText('A', ''),
      cmd: 'update_group_from_text',
      args: {},
      reply: null,
    },
  };

  it.each(Object.entries(all))('%s passes a failure on and records nothing', async (_name, action) => {
    installFakeNative({ [action.cmd]: failWith('refused') });
    const store = seededStore();
    store.error = null;
    store.hasUnsavedChanges = true;
    const before = store.groups;

    await expect(action.call(store)).rejects.toBe('refused');

    expect(store.groups).toBe(before);
    expect(store.selectedGroupId).toBe('B');
    expect(store.hasUnsavedChanges).toBe(true);
    expect(store.error).toBeNull();
  });

  it('importFromText appends the new group, selects it and returns it', async () => {
    const imported = group('I', 'Imported', false, [entry('i1')]);
    const native = installFakeNative({ import_from_text: () => imported });
    const store = seededStore();

    await expect(store.importFromText('1.1.1.1 a.test', 'Imported')).resolves.toEqual(imported);

    expect(native.calls[0]?.args).toEqual({ text: '1.1.1.1 a.test', groupName: 'Imported' });
    expect(summary(store.groups)).toEqual(['Alpha*:a1,a2-', 'Beta:b1', 'Imported:i1']);
    expect(store.selectedGroupId).toBe('I');
    expect(store.hasUnsavedChanges).toBe(true);
  });

  it('updateGroupFromText replaces the group and returns it', async () => {
    const rewritten = group('B', 'Beta', false, [entry('n1'), entry('n2')]);
    const native = installFakeNative({ update_group_from_text: () => rewritten });
    const store = seededStore();
    const alpha = store.groups[0];

    await expect(store.updateGroupFromText('B', 'text')).resolves.toEqual(rewritten);

    expect(native.calls[0]?.args).toEqual({ groupId: 'B', text: 'text' });
    expect(summary(store.groups)).toEqual(['Alpha*:a1,a2-', 'Beta:n1,n2']);
    expect(store.groups[0]).toBe(alpha);
    expect(store.hasUnsavedChanges).toBe(true);
    expect(store.listReplacements).toBe(0);
  });

  it('counts each list that a load or a restore brought in, and no failed load', async () => {
    const handlers: Record<string, CommandHandler> = {
      read_hosts_file: () => [group('B', 'Beta', false, [entry('adopted')])],
      restore_backup: () => [group('B', 'Beta')],
    };
    installFakeNative(handlers);
    const store = seededStore();

    await store.loadHosts();
    expect(store.listReplacements).toBe(1);
    await store.restoreBackup('/b/x.bak');
    expect(store.listReplacements).toBe(2);
    handlers.read_hosts_file = failWith('Failed to read hosts file: denied');
    await store.loadHosts();
    expect(store.listReplacements).toBe(2);
    expect(store.selectedGroupId).toBe('B');
  });

  it.each([
    ['keeps a selection the reply holds', [group('A', 'Alpha'), group('B', 'Beta')], 'B', ['Alpha:', 'Beta:']],
    ['selects the first group when the selected one is gone', [group('N', 'New')], 'N', ['New:']],
    ['selects nothing on an empty reply', [], null, []],
  ])('restoreBackup %s', async (_case, reply, selected, list) => {
    const native = installFakeNative({ restore_backup: () => reply });
    const store = seededStore();
    store.hasUnsavedChanges = true;

    await store.restoreBackup('/b/hosts_1.bak');

    expect(native.calls[0]?.args).toEqual({ backupPath: '/b/hosts_1.bak' });
    expect(summary(store.groups)).toEqual(list);
    expect(store.selectedGroupId).toBe(selected);
    expect(store.selectedGroup).toBe(store.groups.find((g) => g.id === selected) ?? null);
    expect(store.hasUnsavedChanges).toBe(false);
  });

  it('after an empty restore a load selects the group that is on', async () => {
    const handlers: Record<string, CommandHandler> = {
      restore_backup: () => [],
      read_hosts_file: () => [group('N', 'New', true)],
    };
    installFakeNative(handlers);
    const store = seededStore();

    await store.restoreBackup('/b/x.bak');
    expect(store.selectedGroupId).toBeNull();
    await store.loadHosts();

    expect(store.selectedGroupId).toBe('N');
  });
});

describe('selection, errors and counts', () => {
  it('selectGroup and clearError touch nothing else', () => {
    installFakeNative({});
    const store = seededStore();
    const before = store.groups;

    store.selectGroup('A');
    store.clearError();

    expect(store.selectedGroup?.name).toBe('Alpha');
    expect(store.error).toBeNull();
    expect(store.groups).toBe(before);
  });

  it('a newer failure replaces the older one', async () => {
    installFakeNative({ add_group: failWith('first'), rename_group: failWith('second') });
    const store = seededStore();

    await store.addGroup('x');
    await store.renameGroup('A', 'y');

    expect(store.error).toBe('second');
  });

  it('counts entries of all groups, and enabled ones only in groups that are on', async () => {
    installFakeNative({
      toggle_entry: () => entry('a2', true),
      activate_group: () => [group('A', 'Alpha', false, [entry('a1'), entry('a2')]), group('B', 'Beta', true, [entry('b1')])],
    });
    const store = seededStore();
    expect([store.enabledEntries, store.totalEntries]).toEqual([1, 3]);

    await store.toggleEntry('A', 'a2', true);
    expect([store.enabledEntries, store.totalEntries]).toEqual([2, 3]);

    await store.activateGroup('B');
    expect([store.enabledEntries, store.totalEntries]).toEqual([1, 3]);
  });

  it('applies each reply to the list of the moment it arrives', async () => {
    let answerToggle: (value: unknown) => void = () => {};
    installFakeNative({
      toggle_entry: () => new Promise((resolve) => (answerToggle = resolve)),
      rename_group: () => group('B', 'Bee', false, [entry('b1')]),
      read_hosts_file: () => [group('A2', 'Alpha', true, [entry('fresh')])],
    });
    const store = seededStore();

    const toggling = store.toggleEntry('A', 'a1', false);
    await store.renameGroup('B', 'Bee');
    answerToggle(entry('a1', false));
    await toggling;
    expect(summary(store.groups)).toEqual(['Alpha*:a1-,a2-', 'Bee:b1']);

    const lateToggle = store.toggleEntry('A2', 'a1', true);
    await store.loadHosts();
    answerToggle(entry('a1', true));
    await lateToggle;
    expect(summary(store.groups)).toEqual(['Alpha*:fresh']);
  });
});
