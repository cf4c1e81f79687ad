import { ensureSyntaxTree, type HighlightStyle } from '@codemirror/language';
import { EditorState } from '@codemirror/state';
import { highlightTree, tags } from '@lezer/highlight';
import { describe, expect, it } from 'vitest';
import { hostsHighlightDark, hostsHighlightLight, hostsLanguage, type HostsTokenClass } from '../hosts-language';

const TOKEN_TAGS = { comment: tags.comment, keyword: tags.keyword, string: tags.string };

// Runs the text through the language and one colour set, as the editor does, and names each
// coloured piece by the token class whose colour it got.
function colouredPieces(text: string, style: HighlightStyle): [string, HostsTokenClass][] {
  const state = EditorState.create({ doc: text, extensions: hostsLanguage });
  const tree = ensureSyntaxTree(state, state.doc.length, 5000);
  if (!tree) throw new Error('the text was not parsed');
  const classOf = new Map(
    Object.entries(TOKEN_TAGS).map(([name, tag]) => [style.style([tag]), name as HostsTokenClass]),
  );
  const pieces: [string, HostsTokenClass][] = [];
  highlightTree(tree, style, (from, to, classes) => {
    const name = classOf.get(classes);
    if (!name) throw new Error(`unexpected classes ${classes} on ${state.sliceDoc(from, to)}`);
    pieces.push([state.sliceDoc(from, to), name]);
  });
  return pieces;
}

describe('hostsLanguage', () => {
  it.each<[string, string, [string, HostsTokenClass][]]>([
    ['address, host name and comment', '127.0.0.1 localhost # loopback', [
      ['127.0.0.1', 'keyword'], ['localhost', 'string'], ['# loopback', 'comment'],
    ]],
    ['a "#" line is one comment throughout', '# 10.0.0.1 example.com', [['# 10.0.0.1 example.com', 'comment']]],
    ['a comment right after a name', 'a.test#note', [['a.test', 'string'], ['#note', 'comment']]],
    ['indented IPv6 loopback', '   ::1 localhost', [['::1', 'keyword'], ['localhost', 'string']]],
    ['tab-indented address', '\t10.0.0.1 a', [['10.0.0.1', 'keyword'], ['a', 'string']]],
    ['an address further on a line that starts with a name', 'example.com 10.0.0.1', [
      ['example.com', 'string'], ['10.0.0.1', 'string'],
    ]],
    ['an address after an address is a name', '10.0.0.1 10.0.0.2', [['10.0.0.1', 'keyword'], ['10.0.0.2', 'string']]],
    ['compressed IPv6', 'fe80::1%eth0 router', [['fe80::1', 'keyword'], ['eth0', 'string'], ['router', 'string']]],
    ['full IPv6', '2001:db8:0:0:0:0:0:1 six', [['2001:db8:0:0:0:0:0:1', 'keyword'], ['six', 'string']]],
    ['bare "::" before a name', '::ffff:1.2.3.4 mapped', [
      ['::', 'keyword'], ['ffff', 'string'], ['1.2.3.4', 'string'], ['mapped', 'string'],
    ]],
    // The first pattern wins, not the longest match.
    ['IPv4 pattern stops at four parts', '1.2.3.4.5 x', [['1.2.3.4', 'keyword'], ['5', 'string'], ['x', 'string']]],
    ['IPv4 pattern takes two parts', '10.1 x', [['10.1', 'keyword'], ['x', 'string']]],
    ['digits running on into letters', '127.0.0.1a x', [['127.0.0.1', 'keyword'], ['a', 'string'], ['x', 'string']]],
    ['a lone number is no address', '42 x', [['42', 'string'], ['x', 'string']]],
    ['names with hyphens and dots', 'my-host.example-1.org', [['my-host.example-1.org', 'string']]],
    ['a trailing hyphen ends the name', 'bad-.test', [['bad', 'string'], ['test', 'string']]],
    ['other characters stand alone uncoloured', '* _x', [['x', 'string']]],
    // The no-break space is white space, but not indentation: the address check misses the "::".
    ['no-break space before "::1"', ' \u00a0::1', [['1', 'string']]],
    ['no-break space between the parts', '10.0.0.1\u00a0host', [['10.0.0.1', 'keyword'], ['host', 'string']]],
    ['blank line', '   ', []],
  ])('%s', (_name, line, expected) => {
    expect(colouredPieces(line, hostsHighlightLight)).toEqual(expected);
  });

  it('reads each line on its own', () => {
    const text = '# comment line\n10.0.0.1 a\nb 10.0.0.2';
    expect(colouredPieces(text, hostsHighlightDark)).toEqual([
      ['# comment line', 'comment'], ['10.0.0.1', 'keyword'], ['a', 'string'], ['b', 'string'], ['10.0.0.2', 'string'],
    ]);
  });
});
