import type { HostGroup, LoadedGroup } from '../types/models';

export interface LoadOutcome {
  groups: HostGroup[];
  /** The group that took in changes made to the hosts file outside the program, if one did. */
  adoptedGroupName: string | null;
  /** Whether the hosts file holds what the list renders; a reply that does not say counts as yes. */
  hostsFileCurrent: boolean;
}

/** The start-up load's reply as the list keeps it, with what the load found taken off its records. */
export function readLoadReply(reply: readonly LoadedGroup[]): LoadOutcome {
  let adoptedGroupName: string | null = null;
  let hostsFileCurrent = true;
  const groups = reply.map((loaded) => {
    if (loaded.adoptedHostsFileChanges === undefined && loaded.hostsFileCurrent === undefined) return loaded;
    const { adoptedHostsFileChanges, hostsFileCurrent: current, ...group } = loaded;
    if (adoptedHostsFileChanges === true) adoptedGroupName = group.name;
    if (current === false) hostsFileCurrent = false;
    return group;
  });
  return { groups, adoptedGroupName, hostsFileCurrent };
}
