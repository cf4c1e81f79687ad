import type { HostGroup } from '../types/models';

/** The selected id while the list holds its group; else the group that is on, else the first. */
export function keptOrFirstOn(groups: readonly HostGroup[], selectedId: string | null): string | null {
  if (groups.some((group) => group.id === selectedId)) return selectedId;
  return (groups.find((group) => group.enabled) ?? groups[0])?.id ?? null;
}

/**
 * The selection after a load: the group that kept the remembered name, else the first group;
 * without a name the selection as it was while its group is still there, else the group that
 * is on (or the first), so that a selection never names a group that is gone.
 */
export function selectionAfterLoad(
  groups: readonly HostGroup[],
  rememberedName: string | null,
  selectedId: string | null,
): string | null {
  if (rememberedName) {
    return (groups.find((group) => group.name === rememberedName) ?? groups[0])?.id ?? null;
  }
  return keptOrFirstOn(groups, selectedId);
}
