import { HighlightStyle, StringStream } from '@codemirror/language';
import { RangeSetBuilder, type Extension, type Text } from '@codemirror/state';
import { Decoration, EditorView, ViewPlugin, type DecorationSet, type ViewUpdate } from '@codemirror/view';
import { tags } from '@lezer/highlight';

/** Token classes of the hosts mode: comments, addresses (as keywords) and host names (as strings). */
export type HostsTokenClass = 'comment' | 'keyword' | 'string';

export interface HostsToken {
  from: number;
  to: number;
  tokenClass: HostsTokenClass;
}

// Tried in this order; the first that matches wins, even where a later one would match more.
const ADDRESS_PATTERNS: readonly RegExp[] = [
  /^(\d{1,3}\.){1,3}\d{1,3}/,
  /^[0-9a-fA-F:]+::[0-9a-fA-F:.]*/,
  /^::1?\b/,
  /^[0-9a-fA-F]{1,4}(:[0-9a-fA-F]{1,4}){2,7}/,
];
const HOST_NAME = /^[a-zA-Z0-9]([a-zA-Z0-9-]*[a-zA-Z0-9])?(\.[a-zA-Z0-9]([a-zA-Z0-9-]*[a-zA-Z0-9])?)*/;
// Any white space, the no-break space included.
const WHITE_SPACE = /^\s+/;
// Past this many characters the rest of a line stays uncoloured, so that one huge pasted line
// cannot hold up every keystroke.
const MAX_COLOURED_LENGTH = 10000;

// Only blanks and tabs count as indentation: a line that starts with another kind of white space
// has its first non-blank column on that character.
function firstNonBlankIndex(line: string): number {
  return line.search(/[^ \t]/);
}

function mayHoldAddress(stream: StringStream): boolean {
  return stream.pos === 0 || stream.pos === firstNonBlankIndex(stream.string);
}

/** Reads one token at the stream's position; every call consumes at least one character. */
export function readHostsToken(stream: StringStream): HostsTokenClass | null {
  if (stream.match(WHITE_SPACE)) return null;
  if (stream.peek() === '#') {
    stream.skipToEnd();
    return 'comment';
  }
  if (mayHoldAddress(stream) && ADDRESS_PATTERNS.some((pattern) => stream.match(pattern))) return 'keyword';
  if (stream.match(HOST_NAME)) return 'string';
  stream.next();
  return null;
}

/** The coloured tokens of one line; each line stands alone, nothing carries over from the one before. */
export function hostsTokens(line: string): HostsToken[] {
  const stream = new StringStream(line, 4, 2);
  const tokens: HostsToken[] = [];
  while (!stream.eol() && stream.pos < MAX_COLOURED_LENGTH) {
    stream.start = stream.pos;
    const tokenClass = readHostsToken(stream);
    if (tokenClass) tokens.push({ from: stream.start, to: stream.pos, tokenClass });
  }
  return tokens;
}

const TOKEN_TAGS = { comment: tags.comment, keyword: tags.keyword, string: tags.string };

function tokenColours(colours: Record<HostsTokenClass, string>): HighlightStyle {
  return HighlightStyle.define(
    (Object.keys(TOKEN_TAGS) as HostsTokenClass[]).map((tokenClass) => ({ tag: TOKEN_TAGS[tokenClass], color: colours[tokenClass] })),
  );
}

export const hostsHighlightLight = tokenColours({ comment: '#00b42a', keyword: '#0070c1', string: '#a31515' });
export const hostsHighlightDark = tokenColours({ comment: '#00b42a', keyword: '#569cd6', string: '#ce9178' });

export type TokenMarks = Record<HostsTokenClass, Decoration>;

/** One mark for each token class, with the class name that `style` gives its tag. */
export function hostsTokenMarks(style: HighlightStyle): TokenMarks {
  const mark = (tokenClass: HostsTokenClass) => Decoration.mark({ class: style.style([TOKEN_TAGS[tokenClass]]) ?? '' });
  return { comment: mark('comment'), keyword: mark('keyword'), string: mark('string') };
}

/** The marks that colour the tokens of every line that `ranges` touch. */
export function markHostsLines(doc: Text, ranges: readonly { from: number; to: number }[], marks: TokenMarks): DecorationSet {
  const builder = new RangeSetBuilder<Decoration>();
  for (const { from, to } of ranges) {
    for (let line = doc.lineAt(from); ; line = doc.line(line.number + 1)) {
      for (const token of hostsTokens(line.text)) builder.add(line.from + token.from, line.from + token.to, marks[token.tokenClass]);
      if (line.to >= to || line.number === doc.lines) break;
    }
  }
  return builder.finish();
}

/**
 * The hosts syntax mode: colours hosts text with `style`. Each line stands alone, so only the lines on screen are read,
 * anew with every change: a parsed syntax tree gains nothing here, and on a 100,000-line group
 * its parse work after an edit far from the top held up the keystrokes there.
 */
export function hostsLanguage(style: HighlightStyle): Extension {
  const marks = hostsTokenMarks(style);
  const colouring = ViewPlugin.fromClass(
    class {
      decorations: DecorationSet;
      constructor(view: EditorView) {
        this.decorations = markHostsLines(view.state.doc, view.visibleRanges, marks);
      }
      update(update: ViewUpdate): void {
        if (update.docChanged || update.viewportChanged) {
          this.decorations = markHostsLines(update.state.doc, update.view.visibleRanges, marks);
        }
      }
    },
    { decorations: (plugin) => plugin.decorations },
  );
  return [style.module ? EditorView.styleModule.of(style.module) : [], colouring];
}
