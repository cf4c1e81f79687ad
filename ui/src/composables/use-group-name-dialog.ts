import { ref } from 'vue';

export type SubmitVia = 'enter' | 'ok';

/**
 * State and submit rule of a dialog that asks for a group name. The name is taken trimmed; an
 * empty one creates nothing, and then Enter keeps the dialog open while OK closes it anyway.
 */
export function useGroupNameDialog() {
  const open = ref(false);
  const name = ref('');
  let onSubmit: (name: string) => void = () => {};

  function show(initialName: string, submit: (name: string) => void): void {
    name.value = initialName;
    onSubmit = submit;
    open.value = true;
  }

  function submit(via: SubmitVia): void {
    const trimmed = name.value.trim();
    if (trimmed !== '') onSubmit(trimmed);
    if (trimmed !== '' || via === 'ok') open.value = false;
  }

  return { open, name, show, submit };
}
