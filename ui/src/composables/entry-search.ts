import type { HostEntry } from '../types/models';

/**
 * The entries whose IP, host name or comment, lower-cased, contains the lower-cased query, in
 * list order; the list itself when the query is empty. Nothing is cached: lower-casing texts that
 * are already lower case costs less than looking a record up in a cache.
 */
export function filterEntries(entries: readonly HostEntry[], query: string): readonly HostEntry[] {
  if (query === '') return entries;
  const needle = query.toLowerCase();
  return entries.filter(
    (entry) =>
      entry.ip.toLowerCase().includes(needle) ||
      entry.hostname.toLowerCase().includes(needle) ||
      entry.comment.toLowerCase().includes(needle),
  );
}
