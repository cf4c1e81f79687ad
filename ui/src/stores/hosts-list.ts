import type { HostEntry, HostGroup } from '../types/models';

// Pure list changes for the hosts store. Records are values: a change returns a new list in
// which only the records it touches are new; every other record stays the same object, so views
// and caches keyed by record can tell at once what changed.

/** The list with the group of that id replaced by `next`. */
export function replaceGroup(groups: readonly HostGroup[], groupId: string, next: HostGroup): HostGroup[] {
  return groups.map((group) => (group.id === groupId ? next : group));
}

/** The list with that group's entries replaced by what `change` makes of them. */
export function changeEntries(
  groups: readonly HostGroup[],
  groupId: string,
  change: (entries: readonly HostEntry[]) => HostEntry[],
): HostGroup[] {
  return groups.map((group) => (group.id === groupId ? { ...group, entries: change(group.entries) } : group));
}

/** The entries with the one of that id replaced by `next`. */
export function replaceEntry(entries: readonly HostEntry[], entryId: string, next: HostEntry): HostEntry[] {
  return entries.map((entry) => (entry.id === entryId ? next : entry));
}

/**
 * The held items in the order of `ids`, then those it did not name in their old order, as the
 * native side leaves them: an id that names nothing held is skipped and no item is taken twice.
 * An item the list gained while the reorder was on its way is thus kept, not dropped.
 */
export function inIdOrder<T extends { id: string }>(items: readonly T[], ids: readonly string[]): T[] {
  const byId = new Map<string, T>();
  for (const item of items) if (!byId.has(item.id)) byId.set(item.id, item);
  const named = new Set<T>();
  for (const id of ids) {
    const item = byId.get(id);
    if (item !== undefined) named.add(item);
  }
  return [...named, ...items.filter((item) => !named.has(item))];
}

// Groups are immutable values, so a group's count holds for as long as the record lives.
const enabledCounts = new WeakMap<HostGroup, number>();

/** Entries that are on, counted only in groups that are on. */
export function countEnabledEntries(groups: readonly HostGroup[]): number {
  let total = 0;
  for (const group of groups) {
    if (!group.enabled) continue;
    let count = enabledCounts.get(group);
    if (count === undefined) {
      count = 0;
      for (const entry of group.entries) if (entry.enabled) count++;
      enabledCounts.set(group, count);
    }
    total += count;
  }
  return total;
}

export function countEntries(groups: readonly HostGroup[]): number {
  let total = 0;
  for (const group of groups) total += group.entries.length;
  return total;
}
