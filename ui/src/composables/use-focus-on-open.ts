import { nextTick } from 'vue';

interface Focusable {
  focus(): void;
}

/**
 * A handler for a kit dialog's `open-auto-focus` that puts the caret in `field` as the dialog
 * opens, so typing right away lands there: the kit focuses the dialog box itself on the tick after
 * that event, and the field takes the focus once that is done.
 */
export function useFocusOnOpen(field: () => Focusable | null | undefined): () => void {
  return () => {
    void nextTick()
      .then(() => nextTick())
      .then(() => field()?.focus());
  };
}
