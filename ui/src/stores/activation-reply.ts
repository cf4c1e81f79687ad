import type { ActivatedGroup, HostGroup } from '../types/models';

export interface ActivationOutcome {
  groups: HostGroup[];
  /** The backup that kept the hosts file's text, which someone else had changed, if one was made. */
  outsideEditBackup: string | null;
}

/** An activation's reply as the list keeps it, with the backup's name taken off its record. */
export function readActivationReply(reply: readonly ActivatedGroup[]): ActivationOutcome {
  let outsideEditBackup: string | null = null;
  const groups = reply.map((activated) => {
    if (activated.outsideEditBackup === undefined) return activated;
    const { outsideEditBackup: backup, ...group } = activated;
    outsideEditBackup = backup;
    return group;
  });
  return { groups, outsideEditBackup };
}
