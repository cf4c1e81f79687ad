import { defineStore } from 'pinia';
import { computed, ref } from 'vue';
import { invoke } from '../bridge';
import type { HostGroup } from '../types/models';
import { selectionAfterLoad } from './hosts-selection';

export const useHostsStore = defineStore('hosts', () => {
  const groups = ref<HostGroup[]>([]);
  const selectedGroupId = ref<string | null>(null);
  const loading = ref(false);
  const error = ref<string | null>(null);
  const hasUnsavedChanges = ref(false);

  const selectedGroup = computed(() => groups.value.find((group) => group.id === selectedGroupId.value) ?? null);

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

  /** Never fails towards the caller; a failure is kept in `error`. */
  async function loadHosts(): Promise<void> {
    const rememberedName = selectedGroup.value?.name ?? null;
    await withLoading(async () => {
      try {
        const reply = await invoke<HostGroup[]>('read_hosts_file');
        groups.value = reply;
        selectedGroupId.value = selectionAfterLoad(reply, rememberedName, selectedGroupId.value);
        hasUnsavedChanges.value = false;
      } catch (failure) {
        error.value = String(failure);
      }
    });
  }

  /** Keeps a failure in `error` and passes it on to the caller as well. */
  async function saveHosts(): Promise<void> {
    await withLoading(async () => {
      try {
        await invoke<null>('write_hosts_file');
        hasUnsavedChanges.value = false;
      } catch (failure) {
        error.value = String(failure);
        throw failure;
      }
    });
  }

  return { groups, selectedGroupId, loading, error, hasUnsavedChanges, selectedGroup, loadHosts, saveHosts };
});
