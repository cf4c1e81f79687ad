import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { SAVE_DELAY_MS, useTextViewSession, type TextEditorHandle } from '../use-text-view-session';

interface Deferred<T> {
  promise: Promise<T>;
  resolve(value: T): void;
  reject(reason: unknown): void;
}

function deferred<T>(): Deferred<T> {
  let resolve!: (value: T) => void;
  let reject!: (reason: unknown) => void;
  const promise = new Promise<T>((yes, no) => {
    resolve = yes;
    reject = no;
  });
  return { promise, resolve, reject };
}

// A store whose text requests the test answers one by one, and an editor that reports its
// changes synchronously and keeps typing out while locked, as the code editor does.
function setUp(firstGroupId: string | null = 'A') {
  let selected = firstGroupId;
  const textRequests: { groupId: string; reply: Deferred<string> }[] = [];
  const saves: [string, string][] = [];
  const store = {
    selectedGroupId: () => selected,
    getGroupText: vi.fn((groupId: string) => {
      const reply = deferred<string>();
      textRequests.push({ groupId, reply });
      return reply.promise;
    }),
    updateGroupFromText: vi.fn(async (groupId: string, text: string) => {
      saves.push([groupId, text]);
    }),
  };
  const session = useTextViewSession(store);
  const editors: (TextEditorHandle & { doc: string; editable: boolean; destroyed: boolean })[] = [];
  function createEditor() {
    const editor = {
      doc: '',
      editable: false,
      destroyed: false,
      text: () => editor.doc,
      load(text: string) {
        editor.doc = text;
      },
      setEditable(editable: boolean) {
        editor.editable = editable;
      },
      destroy() {
        editor.destroyed = true;
      },
    };
    editors.push(editor);
    return editor;
  }
  const current = () => editors[editors.length - 1]!;
  /** Answers the oldest unanswered text request, or the one for `groupId`. */
  async function answer(text: string, groupId?: string) {
    const index = groupId === undefined ? 0 : textRequests.findIndex((request) => request.groupId === groupId);
    const [request] = index < 0 ? [] : textRequests.splice(index, 1);
    if (!request) throw new Error('no text request is waiting');
    request.reply.resolve(text);
    await vi.advanceTimersByTimeAsync(0);
  }
  function type(text: string) {
    if (!current().editable) return;
    current().doc += text;
    session.documentChanged();
  }
  return {
    session,
    store,
    saves,
    textRequests,
    createEditor,
    current,
    answer,
    type,
    select(groupId: string | null) {
      selected = groupId;
    },
  };
}

beforeEach(() => {
  vi.useFakeTimers();
});
afterEach(() => {
  vi.useRealTimers();
});

describe('useTextViewSession', () => {
  it('opens with the selected group text and saves nothing for that replacement', async () => {
    const view = setUp();
    void view.session.open(view.createEditor);
    expect(view.session.busy.value).toBe(true);
    await view.answer('10.0.0.1 a\n');
    expect(view.current().doc).toBe('10.0.0.1 a\n');
    expect(view.session.busy.value).toBe(false);
    await vi.advanceTimersByTimeAsync(SAVE_DELAY_MS * 4);
    expect(view.saves).toEqual([]);
  });

  it('sends one save 500 ms after the last of a burst of edits, with the text of that moment', async () => {
    const view = setUp();
    void view.session.open(view.createEditor);
    await view.answer('');
    view.type('1');
    await vi.advanceTimersByTimeAsync(SAVE_DELAY_MS - 100);
    view.type('0.0.0.1 x');
    await vi.advanceTimersByTimeAsync(SAVE_DELAY_MS - 1);
    expect(view.saves).toEqual([]);
    await vi.advanceTimersByTimeAsync(1);
    expect(view.saves).toEqual([['A', '10.0.0.1 x']]);
    // The reply changes nothing in the document.
    expect(view.current().doc).toBe('10.0.0.1 x');
  });

  it('counts the first edit after an empty text was loaded into an empty document', async () => {
    const view = setUp();
    void view.session.open(view.createEditor);
    await view.answer('');
    view.type('a');
    await vi.advanceTimersByTimeAsync(SAVE_DELAY_MS);
    expect(view.saves).toEqual([['A', 'a']]);
  });

  it('saves into the group being edited at once when another group is selected, then shows the new text', async () => {
    const view = setUp();
    void view.session.open(view.createEditor);
    await view.answer('old a\n');
    view.type('typed');
    view.select('B');
    void view.session.selectionChanged();
    expect(view.saves).toEqual([['A', 'old a\ntyped']]);
    expect(view.textRequests.map((request) => request.groupId)).toEqual(['B']);
    await view.answer('b text');
    expect(view.current().doc).toBe('b text');
    await vi.advanceTimersByTimeAsync(SAVE_DELAY_MS * 2);
    expect(view.saves).toHaveLength(1);
    view.type('!');
    await vi.advanceTimersByTimeAsync(SAVE_DELAY_MS);
    expect(view.saves[1]).toEqual(['B', 'b text!']);
  });

  it('takes no typing while the next text is on its way, nor while it shows another group than the selected one', async () => {
    const view = setUp();
    void view.session.open(view.createEditor);
    expect(view.current().editable).toBe(false);
    await view.answer('a');
    expect(view.current().editable).toBe(true);

    view.select('B');
    void view.session.selectionChanged();
    view.type('+');
    await view.answer('b');
    view.type('!');
    // A failed load leaves the previous group's text on screen, under the new group's name.
    view.select('C');
    void view.session.selectionChanged();
    view.textRequests.shift()!.reply.reject(new Error('Group not found: C'));
    await vi.advanceTimersByTimeAsync(0);
    expect(view.session.busy.value).toBe(false);
    view.type('?');
    await vi.advanceTimersByTimeAsync(SAVE_DELAY_MS * 2);
    expect(view.saves).toEqual([['B', 'b!']]);
    expect(view.current().doc).toBe('b!');
  });

  it('shows only the text of the latest reload when an earlier one answers late', async () => {
    const view = setUp();
    void view.session.open(view.createEditor);
    await view.answer('a');
    view.select('B');
    void view.session.selectionChanged();
    view.select('C');
    void view.session.selectionChanged();
    await view.answer('c', 'C');
    expect(view.session.busy.value).toBe(false);
    await view.answer('b', 'B');
    expect(view.current().doc).toBe('c');
    expect(view.session.busy.value).toBe(false);
    view.type('!');
    await vi.advanceTimersByTimeAsync(SAVE_DELAY_MS);
    expect(view.saves).toEqual([['C', 'c!']]);
  });

  it('lets Reload replace typed text, which the pending save then sends', async () => {
    const view = setUp();
    void view.session.open(view.createEditor);
    await view.answer('stored');
    view.type(' typed');
    void view.session.reload();
    await view.answer('stored again');
    expect(view.saves).toEqual([]);
    await vi.advanceTimersByTimeAsync(SAVE_DELAY_MS);
    expect(view.saves).toEqual([['A', 'stored again']]);
  });

  it('stores the reloaded text when the save of typed text went out while Reload was on its way', async () => {
    const view = setUp();
    void view.session.open(view.createEditor);
    await view.answer('stored');
    view.type(' typed');
    void view.session.reload();
    await vi.advanceTimersByTimeAsync(SAVE_DELAY_MS);
    expect(view.saves).toEqual([['A', 'stored typed']]);
    // The reply was read before that save: its text is what the view shows, so it is stored.
    await view.answer('stored');
    expect(view.saves).toEqual([
      ['A', 'stored typed'],
      ['A', 'stored'],
    ]);
    await vi.advanceTimersByTimeAsync(SAVE_DELAY_MS * 2);
    expect(view.saves).toHaveLength(2);
  });

  it('sends no second save when a save during a reload went to the group left behind', async () => {
    const view = setUp();
    void view.session.open(view.createEditor);
    await view.answer('a');
    view.type('!');
    void view.session.reload();
    view.select('B');
    void view.session.selectionChanged();
    expect(view.saves).toEqual([['A', 'a!']]);
    await view.answer('a', 'A');
    await view.answer('b', 'B');
    await vi.advanceTimersByTimeAsync(SAVE_DELAY_MS * 2);
    expect(view.saves).toEqual([['A', 'a!']]);
    expect(view.current().doc).toBe('b');
  });

  it('reloads the same group when its list was replaced, after sending the pending save', async () => {
    const view = setUp();
    void view.session.open(view.createEditor);
    await view.answer('a');
    view.type('!');
    void view.session.selectionChanged();
    expect(view.saves).toEqual([['A', 'a!']]);
    await view.answer('a!\nadopted');
    expect(view.current().doc).toBe('a!\nadopted');
    view.type('?');
    await vi.advanceTimersByTimeAsync(SAVE_DELAY_MS);
    expect(view.saves[1]).toEqual(['A', 'a!\nadopted?']);
  });

  it('sends a pending save at once when asked to store pending edits, and resolves only once every save is answered', async () => {
    const view = setUp();
    void view.session.open(view.createEditor);
    await view.answer('a');
    const firstAnswer = deferred<void>();
    const secondAnswer = deferred<void>();
    const answeredBy = (answer: Deferred<void>) => async (groupId: string, text: string) => {
      view.saves.push([groupId, text]);
      await answer.promise;
    };
    view.store.updateGroupFromText
      .mockImplementationOnce(answeredBy(firstAnswer))
      .mockImplementationOnce(answeredBy(secondAnswer));
    view.type('b');
    await vi.advanceTimersByTimeAsync(SAVE_DELAY_MS);
    view.type('c');

    let stored = false;
    void view.session.savePending().then(() => (stored = true));
    expect(view.saves).toEqual([['A', 'ab'], ['A', 'abc']]);
    secondAnswer.resolve();
    await vi.advanceTimersByTimeAsync(0);
    expect(stored).toBe(false);
    firstAnswer.reject(new Error('Failed to write group file'));
    await vi.advanceTimersByTimeAsync(0);
    expect(stored).toBe(true);
    expect(vi.getTimerCount()).toBe(0);
  });

  it('saves a pending edit when closed, and leaves no timer behind', async () => {
    const view = setUp();
    void view.session.open(view.createEditor);
    await view.answer('a');
    view.type('b');
    view.session.close();
    expect(view.saves).toEqual([['A', 'ab']]);
    expect(view.current().destroyed).toBe(true);
    expect(vi.getTimerCount()).toBe(0);
  });

  it('sends nothing once no group is selected, whether the timer fires or the view closes', async () => {
    const view = setUp();
    void view.session.open(view.createEditor);
    await view.answer('a');
    view.type('b');
    view.select(null);
    await vi.advanceTimersByTimeAsync(SAVE_DELAY_MS);
    view.type('c');
    view.session.close();
    expect(view.saves).toEqual([]);
  });

  it('saves before a rebuild and fills the new editor with a fresh reload', async () => {
    const view = setUp();
    void view.session.open(view.createEditor);
    await view.answer('a');
    view.type('b');
    const first = view.current();
    void view.session.rebuild(view.createEditor);
    expect(view.saves).toEqual([['A', 'ab']]);
    expect(first.destroyed).toBe(true);
    expect(view.current()).not.toBe(first);
    expect(view.current().doc).toBe('');
    // The new, still empty editor takes no typing, which would empty the group: it holds no group's text yet.
    view.type('x');
    await vi.advanceTimersByTimeAsync(SAVE_DELAY_MS);
    expect(view.saves).toHaveLength(1);
    await view.answer('ab');
    expect(view.current().doc).toBe('ab');
  });

  it('leaves the document as it was when a reload fails, and does not retry a failed save', async () => {
    const view = setUp();
    void view.session.open(view.createEditor);
    await view.answer('a');
    void view.session.reload();
    view.textRequests.shift()!.reply.reject(new Error('Group not found: A'));
    await vi.advanceTimersByTimeAsync(0);
    expect(view.current().doc).toBe('a');
    expect(view.session.busy.value).toBe(false);

    view.store.updateGroupFromText.mockRejectedValueOnce(new Error('Failed to write hosts file: disk full'));
    view.type('b');
    await vi.advanceTimersByTimeAsync(SAVE_DELAY_MS * 4);
    expect(view.store.updateGroupFromText).toHaveBeenCalledTimes(1);
    expect(view.current().doc).toBe('ab');
  });

  it('requests nothing while no group is selected', async () => {
    const view = setUp(null);
    await view.session.open(view.createEditor);
    expect(view.store.getGroupText).not.toHaveBeenCalled();
    expect(view.session.busy.value).toBe(false);
  });

  it('drops a text that arrives after the view closed', async () => {
    const view = setUp();
    void view.session.open(view.createEditor);
    view.session.close();
    await view.answer('late');
    expect(view.current().doc).toBe('');
    expect(view.session.busy.value).toBe(false);
  });
});
