import type { HostGroup } from '../types/models';

/**
 * The selection after a load: the group that kept the remembered name, else the first group;
 * on a first load the group that is on (or the first); otherwise the selection as it was.
 */
export function selectionAfterLoad(
  groups: readonly HostGroup[],
  rememberedName: string | null,
  selectedId: string | null,
): string | null {
  if (rememberedName) {
    return (groups.find((group) => group.name === rememberedName) ?? groups[0])?.id ?? null;
  }
  if (groups.length > 0 && selectedId === null) {
    return (groups.find((group) => group.enabled) ?? groups[0])?.id ?? null;
  }
  return selectedId;
}
