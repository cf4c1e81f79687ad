import type { HighlightStyle } from '@codemirror/language';
import { Text } from '@codemirror/state';
import { tags } from '@lezer/highlight';
import { describe, expect, it } from 'vitest';
import { hostsHighlightDark, hostsHighlightLight, hostsTokenMarks, markHostsLines, type HostsTokenClass } from '../hosts-language';

const TOKEN_TAGS = { comment: tags.comment, keyword: tags.keyword, string: tags.string };

// Marks the lines that the ranges touch with one colour set, as the editor does for the lines on
// screen, and names each coloured piece by the token class whose colour it got.
function colouredPieces(text: string, style: HighlightStyle, ranges?: { from: number; to: number }[]): [string, HostsTokenClass][] {
  const doc = Text.of(text.split('\n'));
  const classOf = new Map(
    Object.entries(TOKEN_TAGS).map(([name, tag]) => [style.style([tag]), name as HostsTokenClass]),
  );
  const pieces: [string, HostsTokenClass][] = [];
  markHostsLines(doc, ranges ?? [{ from: 0, to: doc.length }], hostsTokenMarks(style)).between(0, doc.length, (from, to, mark) => {
    const name = classOf.get(mark.spec.class);
    if (!name) throw new Error(`unexpected class ${mark.spec.class} on ${doc.sliceString(from, to)}`);
    pieces.push([doc.sliceString(from, to), name]);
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
    ['several names of one address', '::1     localhost ip6-localhost ip6-loopback', [
      ['::1', 'keyword'], ['localhost', 'string'], ['ip6-localhost', 'string'], ['ip6-loopback', 'string'],
    ]],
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

  it('colours the whole of each line that a range touches, and no other line', () => {
    const text = '10.0.0.1 a # one\n10.0.0.2 b\n10.0.0.3 c\n10.0.0.4 d';
    const third = text.indexOf('10.0.0.3');
    expect(colouredPieces(text, hostsHighlightLight, [{ from: 2, to: 3 }, { from: third + 10, to: text.length }])).toEqual([
      ['10.0.0.1', 'keyword'], ['a', 'string'], ['# one', 'comment'],
      ['10.0.0.3', 'keyword'], ['c', 'string'], ['10.0.0.4', 'keyword'], ['d', 'string'],
    ]);
  });

  it('leaves a line uncoloured past its first 10,000 characters', () => {
    const pieces = colouredPieces(`10.0.0.1 ${'a '.repeat(6000)}`, hostsHighlightLight);
    expect(pieces).toHaveLength(1 + 4996);
    expect(pieces[0]).toEqual(['10.0.0.1', 'keyword']);
  });

  it('reads each line on its own', () => {
    const text = '# comment line\n10.0.0.1 a\nb 10.0.0.2';
    expect(colouredPieces(text, hostsHighlightDark)).toEqual([
      ['# comment line', 'comment'], ['10.0.0.1', 'keyword'], ['a', 'string'], ['b', 'string'], ['10.0.0.2', 'string'],
    ]);
  });
});
