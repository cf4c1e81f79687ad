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

/**
 * Sets up the code editor for hosts text in `parent`, empty. `onChange` hears of every change
 * of the document, whatever made it.
 */
export function createHostsEditorView(parent: HTMLElement, dark: boolean, onChange: () => void): TextEditorHandle {
  const view = new EditorView({
    parent,
    extensions: [
      basicSetup,
      EditorView.lineWrapping,
      EditorView.updateListener.of((update) => {
        if (update.docChanged) onChange();
      }),
      layoutTheme,
      hostsLanguage(dark ? hostsHighlightDark : hostsHighlightLight),
      dark ? oneDark : [],
    ],
  });
  return {
    text: () => view.state.doc.toString(),
    replace(text) {
      view.dispatch({ changes: { from: 0, to: view.state.doc.length, insert: text } });
    },
    destroy: () => view.destroy(),
  };
}
