import type { HostEntry } from '../types/models';

type LoweredTexts = readonly [ip: string, hostname: string, comment: string];

/**
 * Filters entries by lower-cased containment in their IP, host name or comment. Entry records
 * are replaced, never changed in place, so each record's lower-cased texts are worked out once
 * and kept for as long as the record lives.
 */
export class EntrySearch {
  private readonly lowered = new WeakMap<HostEntry, LoweredTexts>();

  /** The matching entries in list order; the list itself when the query is empty. */
  filter(entries: readonly HostEntry[], query: string): readonly HostEntry[] {
    if (query === '') return entries;
    const needle = query.toLowerCase();
    return entries.filter((entry) => this.loweredTexts(entry).some((text) => text.includes(needle)));
  }

  private loweredTexts(entry: HostEntry): LoweredTexts {
    let texts = this.lowered.get(entry);
    if (texts === undefined) {
      texts = [entry.ip.toLowerCase(), entry.hostname.toLowerCase(), entry.comment.toLowerCase()];
      this.lowered.set(entry, texts);
    }
    return texts;
  }
}
