import { EditorView } from '@codemirror/view';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { SAVE_DELAY_MS, useTextViewSession } from '../../../composables/use-text-view-session';
import { createHostsEditorView } from '../hosts-editor-view';

// The real code editor driven by the text view's session, against a store that answers at once.
function setUp(texts: Record<string, string>) {
  let selected = 'A';
  const saves: [string, string][] = [];
  const session = useTextViewSession({
    selectedGroupId: () => selected,
    getGroupText: async (groupId) => texts[groupId]!,
    updateGroupFromText: async (groupId, text) => {
      saves.push([groupId, text]);
    },
  });
  const parent = document.createElement('div');
  document.body.append(parent);
  const view = () => EditorView.findFromDOM(parent)!;
  return {
    saves,
    view,
    open: () => session.open(() => createHostsEditorView(parent, false, session.documentChanged)),
    async select(groupId: string) {
      selected = groupId;
      await session.selectionChanged();
    },
    /** Presses a key combination in the editor, as its key bindings hear it. */
    press(key: string, modifiers: KeyboardEventInit = { ctrlKey: true }) {
      view().contentDOM.dispatchEvent(new KeyboardEvent('keydown', { key, ...modifiers, bubbles: true, cancelable: true }));
    },
    text: () => view().state.doc.toString(),
    /** Types `text` at the end of the document, as a keystroke does. */
    type(text: string) {
      const end = view().state.doc.length;
      view().dispatch({ changes: { from: end, insert: text }, selection: { anchor: end + text.length }, userEvent: 'input.type' });
    },
    close: () => {
      session.close();
      parent.remove();
    },
  };
}

beforeEach(() => {
  vi.useFakeTimers();
});
afterEach(() => {
  vi.useRealTimers();
});

describe('the text view editor', () => {
  it('cannot undo a load, neither the first nor one after a group change, and schedules no save for it', async () => {
    const editor = setUp({ A: '10.0.0.1 a.test', B: '10.0.0.2 b.test' });
    await editor.open();
    editor.press('z');
    expect(editor.text()).toBe('10.0.0.1 a.test');

    editor.type('\n10.0.0.9 typed.test');
    await editor.select('B');
    expect(editor.saves).toEqual([['A', '10.0.0.1 a.test\n10.0.0.9 typed.test']]);
    editor.press('z');
    editor.press('y');
    editor.press('z', { ctrlKey: true, shiftKey: true });
    expect(editor.text()).toBe('10.0.0.2 b.test');
    await vi.advanceTimersByTimeAsync(SAVE_DELAY_MS * 4);
    expect(editor.saves).toHaveLength(1);
    editor.close();
  });

  it('takes back a typed change with one undo, which saves the loaded text again', async () => {
    const editor = setUp({ A: '10.0.0.1 a.test' });
    await editor.open();
    editor.type('\n10.0.0.9 typed.test');
    editor.press('z');
    expect(editor.text()).toBe('10.0.0.1 a.test');
    editor.press('z');
    expect(editor.text()).toBe('10.0.0.1 a.test');
    await vi.advanceTimersByTimeAsync(SAVE_DELAY_MS);
    expect(editor.saves).toEqual([['A', '10.0.0.1 a.test']]);
    editor.close();
  });

  it('takes no key until the text has arrived', async () => {
    const editor = setUp({ A: 'a' });
    const opening = editor.open();
    expect(editor.view().state.readOnly).toBe(true);
    editor.press('Enter', {});
    expect(editor.text()).toBe('');
    await opening;
    expect(editor.view().state.readOnly).toBe(false);
    editor.press('Enter', {});
    expect(editor.text()).toBe('\na');
    editor.close();
  });
});
