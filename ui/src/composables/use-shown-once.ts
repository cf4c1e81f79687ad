import { ref, watch, type Ref, type WatchSource } from 'vue';

/**
 * True from the first time `open` turns true on. A lazily loaded dialog is rendered from then on,
 * so that its code loads when it is first needed and its closing animation still plays.
 */
export function useShownOnce(open: WatchSource<boolean>): Readonly<Ref<boolean>> {
  const shown = ref(false);
  watch(
    open,
    (isOpen) => {
      if (isOpen) shown.value = true;
    },
    { immediate: true },
  );
  return shown;
}
