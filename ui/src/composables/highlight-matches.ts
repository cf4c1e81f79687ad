/** Escapes a text for HTML: "&", "<" and ">"; quotation marks stay as they are. */
export function escapeHtml(text: string): string {
  return text.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;');
}

const REGEX_SPECIALS = /[.*+?^${}()|[\]\\]/g;

/**
 * The text as HTML with every case-insensitive occurrence of the query wrapped in
 * `<mark class="highlight">`. Matches are found in the raw text and each piece is escaped on
 * its own, so a query can never cut into an escape sequence.
 */
export function highlightMatches(text: string, query: string): string {
  if (query === '') return escapeHtml(text);
  const pattern = new RegExp(query.replace(REGEX_SPECIALS, '\\$&'), 'gi');
  let html = '';
  let done = 0;
  for (const match of text.matchAll(pattern)) {
    html += `${escapeHtml(text.slice(done, match.index))}<mark class="highlight">${escapeHtml(match[0])}</mark>`;
    done = match.index + match[0].length;
  }
  return html + escapeHtml(text.slice(done));
}
