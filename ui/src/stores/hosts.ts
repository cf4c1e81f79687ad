import { defineStore } from 'pinia';
import { computed, ref, shallowRef } from 'vue';
import { invoke, type CallOptions } from '../bridge';
import type { ActivatedGroup, BackupInfo, HostEntry, HostGroup, HostsFileSaved, LoadedGroup } from '../types/models';
import {
  changeEntries,
  countEnabledEntries,
  countEntries,
  inIdOrder,
  replaceEntry,
  replaceGroup,
} from './hosts-list';
import { readActivationReply } from './activation-reply';
import { keptOrFirstOn, selectionAfterLoad } from './hosts-selection';
import { readLoadReply } from './load-reply';

// The group list is a shallow reference to immutable records: groups of 100,000 entries are
// normal, and deep reactivity over them would cost more than the rest of the page together.
// Every reply is applied to the list of the moment it arrives; calls are not queued.
export const useHostsStore = defineStore('hosts', () => {
  const groups = shallowRef<readonly HostGroup[]>([]);
  const selectedGroupId = ref<string | null>(null);
  const loading = ref(false);
  // Until a first load has ended the page does not know whether there are groups to show.
  const loadEnded = ref(false);
  const error = ref<string | null>(null);
  const hasUnsavedChanges = ref(false);
  // Counts the times a load or a restore replaced the whole list: a group may then hold other
  // entries under the same id, which views showing a copy of its text must take in.
  const listReplacements = ref(0);
  // Edits a view holds back (the text view's typing, an open inline edit), stored before the hosts
  // file is written, so that a save or an activation right after a keystroke writes what was typed,
  // and before the program ends.
  // A view's hold gives nothing when it holds nothing back, so that a save then goes out at once.
  const pendingEdits = new Set<() => Promise<void> | undefined>();

  function holdPendingEdits(savePending: () => Promise<void> | undefined): () => void {
    pendingEdits.add(savePending);
    return () => pendingEdits.delete(savePending);
  }

  // What the views store now; none when no view holds anything back.
  function pendingEditsStored(): Promise<void> | null {
    const storing = [...pendingEdits].map((savePending) => savePending()).filter((saving) => saving !== undefined);
    return storing.length > 0 ? Promise.all(storing).then(() => undefined) : null;
  }

  /** Resolves once every held edit is stored, or has failed the way its view reports. */
  function storePendingEdits(): Promise<void> {
    return pendingEditsStored() ?? Promise.resolve();
  }

  const selectedGroup = computed(() => groups.value.find((group) => group.id === selectedGroupId.value) ?? null);
  const totalEntries = computed(() => countEntries(groups.value));
  const enabledEntries = computed(() => countEnabledEntries(groups.value));

  /** Runs a list change whose failure is kept in `error` and leaves everything else as it was. */
  async function recorded(change: () => Promise<void>): Promise<void> {
    try {
      await change();
    } catch (failure) {
      error.value = String(failure);
    }
  }

  // Loads and saves may overlap; whichever ends first clears the loading flag.
  async function withLoading(work: () => Promise<void>): Promise<void> {
    loading.value = true;
    error.value = null;
    try {
      await work();
    } finally {
      loading.value = false;
    }
  }

  function appendAndSelect(group: HostGroup): void {
    groups.value = [...groups.value, group];
    selectedGroupId.value = group.id;
  }

  /** `options` let the start-up see when the reply has begun to arrive. */
  async function loadHosts(options: CallOptions = {}): Promise<void> {
    const rememberedName = selectedGroup.value?.name ?? null;
    await withLoading(() =>
      recorded(async () => {
        const loaded = readLoadReply(await invoke<LoadedGroup[]>('read_hosts_file', {}, options));
        groups.value = loaded.groups;
        selectedGroupId.value = selectionAfterLoad(loaded.groups, rememberedName, selectedGroupId.value);
        // A hosts file that lacks what the list renders is what the next save writes.
        hasUnsavedChanges.value = !loaded.hostsFileCurrent;
        listReplacements.value++;
        // Loaded on first use: most loads take nothing in.
        if (loaded.adoptedGroupName !== null) {
          const name = loaded.adoptedGroupName;
          void import('../composables/announce-adoption').then(({ announceAdoption }) => announceAdoption(name));
        }
      }),
    );
    loadEnded.value = true;
  }

  /**
   * Keeps a failure in `error` and passes it on to the caller as well. Gives the file name of the
   * backup that keeps the hosts file's text when someone else had changed it, else null.
   */
  async function saveHosts(): Promise<string | null> {
    let outsideEditBackup: string | null = null;
    await withLoading(async () => {
      try {
        const stored = pendingEditsStored();
        if (stored) await stored;
        const saved = await invoke<HostsFileSaved | null>('write_hosts_file');
        outsideEditBackup = saved?.outsideEditBackup ?? null;
        hasUnsavedChanges.value = false;
      } catch (failure) {
        error.value = String(failure);
        throw failure;
      }
    });
    return outsideEditBackup;
  }

  function addGroup(name: string): Promise<void> {
    return recorded(async () => {
      appendAndSelect(await invoke<HostGroup>('add_group', { name }));
      hasUnsavedChanges.value = true;
    });
  }

  function deleteGroup(groupId: string): Promise<void> {
    return recorded(async () => {
      const remaining = await invoke<HostGroup[]>('delete_group', { groupId });
      groups.value = remaining;
      if (selectedGroupId.value === groupId) selectedGroupId.value = remaining[0]?.id ?? null;
      hasUnsavedChanges.value = true;
    });
  }

  /** Sends nothing when the group is already the first one that is on. */
  async function activateGroup(groupId: string): Promise<void> {
    if (groups.value.find((group) => group.enabled)?.id === groupId) return;
    await recorded(async () => {
      const stored = pendingEditsStored();
      if (stored) await stored;
      const activated = readActivationReply(await invoke<ActivatedGroup[]>('activate_group', { groupId }));
      groups.value = activated.groups;
      selectedGroupId.value = keptOrFirstOn(groups.value, selectedGroupId.value);
      // The native side writes the hosts file itself.
      hasUnsavedChanges.value = false;
      // Loaded on first use: most activations keep nothing.
      const backup = activated.outsideEditBackup;
      if (backup !== null) {
        void import('../composables/announce-outside-edit').then(({ announceOutsideEditKept }) =>
          announceOutsideEditKept(backup),
        );
      }
    });
  }

  function renameGroup(groupId: string, name: string): Promise<void> {
    return recorded(async () => {
      const renamed = await invoke<HostGroup>('rename_group', { groupId, name });
      groups.value = replaceGroup(groups.value, groupId, renamed);
      hasUnsavedChanges.value = true;
    });
  }

  function reorderGroups(groupIds: string[]): Promise<void> {
    return recorded(async () => {
      await invoke<null>('reorder_groups', { groupIds });
      groups.value = inIdOrder(groups.value, groupIds);
      hasUnsavedChanges.value = true;
    });
  }

  /** Applies an entry change of one group once its command has succeeded. */
  function entryChange<T>(
    cmd: string,
    args: { groupId: string } & Record<string, unknown>,
    apply: (entries: readonly HostEntry[], reply: T) => HostEntry[],
  ): Promise<void> {
    return recorded(async () => {
      const reply = await invoke<T>(cmd, args);
      groups.value = changeEntries(groups.value, args.groupId, (entries) => apply(entries, reply));
      hasUnsavedChanges.value = true;
    });
  }

  function addEntry(groupId: string, ip: string, hostname: string, comment: string): Promise<void> {
    return entryChange<HostEntry>('add_entry', { groupId, ip, hostname, comment }, (entries, added) => [
      ...entries,
      added,
    ]);
  }

  function updateEntry(groupId: string, entryId: string, ip: string, hostname: string, comment: string): Promise<void> {
    return entryChange<HostEntry>('update_entry', { groupId, entryId, ip, hostname, comment }, (entries, updated) =>
      replaceEntry(entries, entryId, updated),
    );
  }

  function deleteEntry(groupId: string, entryId: string): Promise<void> {
    return entryChange<null>('delete_entry', { groupId, entryId }, (entries) =>
      entries.filter((entry) => entry.id !== entryId),
    );
  }

  function toggleEntry(groupId: string, entryId: string, enabled: boolean): Promise<void> {
    return entryChange<HostEntry>('toggle_entry', { groupId, entryId, enabled }, (entries, toggled) =>
      replaceEntry(entries, entryId, toggled),
    );
  }

  function reorderEntries(groupId: string, entryIds: string[]): Promise<void> {
    return entryChange<null>('reorder_entries', { groupId, entryIds }, (entries) => inIdOrder(entries, entryIds));
  }

  function flushDns(): Promise<string> {
    return invoke<string>('flush_dns');
  }

  function createBackup(): Promise<string> {
    return invoke<string>('create_backup');
  }

  function listBackups(): Promise<BackupInfo[]> {
    return invoke<BackupInfo[]>('list_backups');
  }

  async function restoreBackup(backupPath: string): Promise<void> {
    const restored = await invoke<HostGroup[]>('restore_backup', { backupPath });
    groups.value = restored;
    if (!restored.some((group) => group.id === selectedGroupId.value)) selectedGroupId.value = restored[0]?.id ?? null;
    hasUnsavedChanges.value = false;
    listReplacements.value++;
  }

  function deleteBackup(backupPath: string): Promise<void> {
    return invoke<void>('delete_backup', { backupPath });
  }

  async function importFromText(text: string, groupName: string): Promise<HostGroup> {
    const imported = await invoke<HostGroup>('import_from_text', { text, groupName });
    appendAndSelect(imported);
    hasUnsavedChanges.value = true;
    return imported;
  }

  function exportGroup(groupId: string): Promise<string> {
    return invoke<string>('export_group', { groupId });
  }

  function getGroupText(groupId: string): Promise<string> {
    return invoke<string>('get_group_text', { groupId });
  }

  async function updateGroupFromText(groupId: string, text: string): Promise<HostGroup> {
    const updated = await invoke<HostGroup>('update_group_from_text', { groupId, text });
    groups.value = replaceGroup(groups.value, groupId, updated);
    hasUnsavedChanges.value = true;
    return updated;
  }

  function selectGroup(id: string): void {
    selectedGroupId.value = id;
  }

  function clearError(): void {
    error.value = null;
  }

  return {
    groups,
    selectedGroupId,
    loading,
    loadEnded,
    error,
    hasUnsavedChanges,
    listReplacements,
    holdPendingEdits,
    storePendingEdits,
    selectedGroup,
    totalEntries,
    enabledEntries,
    loadHosts,
    saveHosts,
    addGroup,
    deleteGroup,
    activateGroup,
    renameGroup,
    reorderGroups,
    addEntry,
    updateEntry,
    deleteEntry,
    toggleEntry,
    reorderEntries,
    flushDns,
    createBackup,
    listBackups,
    restoreBackup,
    deleteBackup,
    importFromText,
    exportGroup,
    getGroupText,
    updateGroupFromText,
    selectGroup,
    clearError,
  };
});

/** The hosts store as views use it: live members and every action. */
export const useHosts = useHostsStore;
