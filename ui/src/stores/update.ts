import { defineStore } from 'pinia';
import { ref } from 'vue';
import { invoke } from '../bridge';
import type { UpdateCheckResult } from '../types/models';

export const useUpdateStore = defineStore('update', () => {
  const checking = ref(false);
  const lastResult = ref<UpdateCheckResult | null>(null);

  /** One check at a time: while one runs, a second request gets the last result at once. */
  async function checkForUpdates(force = false): Promise<UpdateCheckResult | null> {
    if (checking.value) return lastResult.value;
    checking.value = true;
    try {
      const reply = await invoke<UpdateCheckResult>('check_update', { force });
      lastResult.value = reply;
      return reply;
    } finally {
      checking.value = false;
    }
  }

  return { checking, lastResult, checkForUpdates };
});
