import { readonly, ref } from 'vue';

/** Quiet time after the last change before the text view saves its text. */
export const SAVE_DELAY_MS = 500;

/** What the session needs of the code editor it drives. */
export interface TextEditorHandle {
  /** The whole document as it stands. */
  text(): string;
  /** Shows `text` as a new document with an empty undo history; this reports no change. */
  load(text: string): void;
  /** Lets the user change the document, or keeps every change out. */
  setEditable(editable: boolean): void;
  destroy(): void;
}

/** The hosts store's part in the text view; both calls pass a command failure on. */
export interface TextViewStore {
  selectedGroupId(): string | null;
  getGroupText(groupId: string): Promise<string>;
  updateGroupFromText(groupId: string, text: string): Promise<unknown>;
}

/**
 * The text view's reload and debounced save. The view reports every document change but a load
 * through `documentChanged`. The editor takes typing only while it shows the selected group's
 * text and no newer text is on its way, so that an edit is always saved into the group it was
 * made in, as that group's text, and never into another.
 */
export function useTextViewSession(store: TextViewStore) {
  const busy = ref(false);
  let editor: TextEditorHandle | null = null;
  // The group whose text the document holds: the group of the reload that last filled it.
  let heldGroupId: string | null = null;
  // Only the latest reload may fill the document: an earlier one's reply may come in later.
  let latestReload = 0;
  let pendingSave: ReturnType<typeof setTimeout> | null = null;
  // A save sent while a reload is on its way went out with the text the reload then replaces; the
  // group it went to, so that the reloaded text is stored in its place.
  let savedDuringReload: string | null = null;
  // The saves sent and not yet answered: a write of the hosts file waits for them.
  const unanswered = new Set<Promise<void>>();

  function save(): void {
    if (editor === null || heldGroupId === null || store.selectedGroupId() === null) return;
    if (busy.value) savedDuringReload = heldGroupId;
    const sent = store.updateGroupFromText(heldGroupId, editor.text()).then(
      () => undefined,
      () => {
        // A failed save is not retried; its text stays in the editor until the next reload.
      },
    );
    unanswered.add(sent);
    void sent.then(() => unanswered.delete(sent));
  }

  function cancelPendingSave(): boolean {
    if (pendingSave === null) return false;
    clearTimeout(pendingSave);
    pendingSave = null;
    return true;
  }

  /** Sends a pending save now, with the text of this moment, instead of waiting for its timer. */
  function flushPendingSave(): void {
    if (cancelPendingSave()) save();
  }

  /** Sends a pending save now; resolves once every save sent so far has its answer. */
  async function savePending(): Promise<void> {
    flushPendingSave();
    await Promise.all(unanswered);
  }

  function documentChanged(): void {
    cancelPendingSave();
    pendingSave = setTimeout(() => {
      pendingSave = null;
      save();
    }, SAVE_DELAY_MS);
  }

  function updateEditable(): void {
    editor?.setEditable(!busy.value && heldGroupId !== null && heldGroupId === store.selectedGroupId());
  }

  function showReloadedText(groupId: string, text: string): void {
    if (editor === null) return;
    editor.load(text);
    heldGroupId = groupId;
  }

  /** Fills the document with the selected group's text; a pending save stays pending. */
  async function reload(): Promise<void> {
    const groupId = store.selectedGroupId();
    if (groupId === null) {
      updateEditable();
      return;
    }
    const reloadNumber = ++latestReload;
    busy.value = true;
    updateEditable();
    try {
      const text = await store.getGroupText(groupId);
      if (reloadNumber === latestReload) {
        showReloadedText(groupId, text);
        if (savedDuringReload === groupId) save();
      }
    } catch {
      // A failed reload leaves the document as it was and shows nothing.
    } finally {
      if (reloadNumber === latestReload) {
        savedDuringReload = null;
        busy.value = false;
        updateEditable();
      }
    }
  }

  function destroyEditor(): void {
    editor?.destroy();
    editor = null;
    heldGroupId = null;
  }

  /** Sets up the editor, then loads the selected group's text into it. */
  function open(createEditor: () => TextEditorHandle): Promise<void> {
    editor = createEditor();
    return reload();
  }

  /**
   * The selected group is another one, or the store took a whole new list, whose text for the
   * group may differ from the document: the edits so far go to the group they were made in.
   */
  function selectionChanged(): Promise<void> {
    flushPendingSave();
    return reload();
  }

  /** Replaces the editor by a new one (a new colour scheme), keeping the edits made so far. */
  function rebuild(createEditor: () => TextEditorHandle): Promise<void> {
    flushPendingSave();
    destroyEditor();
    return open(createEditor);
  }

  /** Saves what is pending, then ends the editor; no timer outlives it. */
  function close(): void {
    flushPendingSave();
    destroyEditor();
  }

  return { busy: readonly(busy), open, reload, documentChanged, selectionChanged, rebuild, close, savePending };
}

export type TextViewSession = ReturnType<typeof useTextViewSession>;
