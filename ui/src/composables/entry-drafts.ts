import { reactive, shallowReactive } from 'vue';
import type { HostEntry } from '../types/models';

/** The texts of an entry while it is edited in place. */
export interface EntryDraft {
  ip: string;
  hostname: string;
  comment: string;
}

/** What a finished edit asks to store. */
export interface EntryEdit extends EntryDraft {
  entryId: string;
}

/**
 * The inline edits in progress, held by entry id: the drawn rows are reused for whichever
 * entries scroll into view, so an edit lives here and follows its entry, not its row.
 */
export function useEntryDrafts() {
  const drafts = shallowReactive(new Map<string, EntryDraft>());

  function start(entry: HostEntry): void {
    drafts.set(entry.id, reactive({ ip: entry.ip, hostname: entry.hostname, comment: entry.comment }));
  }

  function cancel(entryId: string): void {
    drafts.delete(entryId);
  }

  /** Ends the edit; null when the IP or the host name is empty, which leaves the entry as it was. */
  function finish(entryId: string): EntryEdit | null {
    const draft = drafts.get(entryId);
    drafts.delete(entryId);
    if (!draft) return null;
    const ip = draft.ip.trim();
    const hostname = draft.hostname.trim();
    return ip && hostname ? { entryId, ip, hostname, comment: draft.comment.trim() } : null;
  }

  /** Ends every edit as `finish` does; what is left to store, in no particular order. */
  function finishAll(): EntryEdit[] {
    return [...drafts.keys()].map(finish).filter((edit): edit is EntryEdit => edit !== null);
  }

  /** Drops the edits of entries no longer among `shown`: a row lives while its entry is shown. */
  function keepShown(shown: readonly HostEntry[]): void {
    if (drafts.size === 0) return;
    const shownIds = new Set(shown.map((entry) => entry.id));
    for (const entryId of [...drafts.keys()]) if (!shownIds.has(entryId)) drafts.delete(entryId);
  }

  return { draftOf: (entryId: string) => drafts.get(entryId), start, cancel, finish, finishAll, keepShown };
}
