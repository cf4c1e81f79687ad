import { describe, expect, it } from 'vitest';
import { highlightMatches } from '../highlight-matches';

const mark = (text: string) => `<mark class="highlight">${text}</mark>`;

describe('highlightMatches', () => {
  it.each([
    ['an empty query escapes only', 'a<b>&"c"', '', 'a&lt;b&gt;&amp;"c"'],
    ['a plain match', 'api.example.com', 'example', `api.${mark('example')}.com`],
    ['every occurrence', 'abcabc', 'bc', `a${mark('bc')}a${mark('bc')}`],
    ['no occurrence', 'localhost', 'xyz', 'localhost'],
    ['an upper-case query keeps the cell its case', 'Example.COM', 'EXAMPLE', `${mark('Example')}.COM`],
    ['a dot is literal, never a wildcard', 'a.b axb', '.', `a${mark('.')}b axb`],
    ['other special characters are literal', 'x(1)+[2]*$^|\\?{3}', '(1)+[2]*$^|\\?{3}', `x${mark('(1)+[2]*$^|\\?{3}')}`],
    ['a blank', 'my note', ' ', `my${mark(' ')}note`],
    ['markup in the cell stays text', '<b>bold</b>', 'bold', `&lt;b&gt;${mark('bold')}&lt;/b&gt;`],
    ['a query holding markup characters', 'a<b>&c', '<b>&', `a${mark('&lt;b&gt;&amp;')}c`],
    ['quotation marks are left alone', `say "hi" it's`, '"hi"', `say ${mark('"hi"')} it's`],
    // A query that spells part of an escape sequence must not cut into it.
    ['"amp" beside an ampersand', 'a&b', 'amp', 'a&amp;b'],
    ['"lt" beside a less-than sign', '<b>', 'lt', '&lt;b&gt;'],
    ['"gt;" beside a greater-than sign', 'x>y', 'gt;', 'x&gt;y'],
    ['"amp" where the text really holds it', 'amp&amp', 'amp', `${mark('amp')}&amp;${mark('amp')}`],
  ])('%s', (_case, text, query, expected) => {
    expect(highlightMatches(text, query)).toBe(expected);
  });
});
