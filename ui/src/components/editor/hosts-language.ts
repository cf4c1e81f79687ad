import { HighlightStyle, StreamLanguage, type StreamParser, type StringStream } from '@codemirror/language';
import { tags } from '@lezer/highlight';

/** Token classes of the hosts mode: comments, addresses (as keywords) and host names (as strings). */
export type HostsTokenClass = 'comment' | 'keyword' | 'string';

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

// Each line stands alone: the mode carries no state from one line to the next.
const hostsParser: StreamParser<null> = {
  name: 'hosts',
  token: readHostsToken,
};

export const hostsLanguage = StreamLanguage.define(hostsParser);

function tokenColours(colours: Record<HostsTokenClass, string>): HighlightStyle {
  return HighlightStyle.define([
    { tag: tags.comment, color: colours.comment },
    { tag: tags.keyword, color: colours.keyword },
    { tag: tags.string, color: colours.string },
  ]);
}

export const hostsHighlightLight = tokenColours({ comment: '#00b42a', keyword: '#0070c1', string: '#a31515' });
export const hostsHighlightDark = tokenColours({ comment: '#00b42a', keyword: '#569cd6', string: '#ce9178' });
