import { Compartment, EditorState, type Extension } from '@codemirror/state';
import { oneDark } from '@codemirror/theme-one-dark';
import { EditorView } from '@codemirror/view';
import { basicSetup } from 'codemirror';
import type { TextEditorHandle } from '../../composables/use-text-view-session';
import { hostsHighlightDark, hostsHighlightLight, hostsLanguage } from './hosts-language';

const MONOSPACE = "'Cascadia Code', 'Fira Code', monospace";

const layoutTheme = EditorView.theme({
  '&': { height: '100%' },
  '.cm-content': { fontFamily: MONOSPACE, fontSize: '13px' },
  '.cm-lineNumbers': { fontFamily: MONOSPACE, fontSize: '12px' },
});

// Neither typing nor undo, paste or drop changes a read-only text. The editor stays editable for
// the browser, so that it keeps the keyboard focus through a load (Ctrl+R, a group change).
const LOCKED: Extension = EditorState.readOnly.of(true);

/**
 * Sets up the code editor for hosts text in `parent`, empty and locked. `onChange` hears of every
 * change of the document but a load.
 */
export function createHostsEditorView(parent: HTMLElement, dark: boolean, onChange: () => void): TextEditorHandle {
  const editing = new Compartment();
  let editable = false;
  const extensions: Extension = [
    basicSetup,
    EditorView.lineWrapping,
    EditorView.updateListener.of((update) => {
      if (update.docChanged) onChange();
    }),
    layoutTheme,
    hostsLanguage(dark ? hostsHighlightDark : hostsHighlightLight),
    dark ? oneDark : [],
  ];
  const stateOf = (text: string) => EditorState.create({ doc: text, extensions: [extensions, editing.of(editable ? [] : LOCKED)] });
  const view = new EditorView({ parent, state: stateOf('') });
  return {
    text: () => view.state.doc.toString(),
    // A new state rather than a change of the old one: the loaded text is no undo step, and the
    // history of the text shown before is gone with it.
    load: (text) => view.setState(stateOf(text)),
    setEditable(on) {
      if (on === editable) return;
      editable = on;
      view.dispatch({ effects: editing.reconfigure(on ? [] : LOCKED) });
    },
    destroy: () => view.destroy(),
  };
}
