import type { HostEntry, HostGroup, UpdateCheckResult } from '../types/models';

export function entry(id: string, enabled = true): HostEntry {
  return { id, ip: '127.0.0.1', hostname: `${id}.test`, comment: '', enabled };
}

export function group(id: string, name: string, enabled = false, entries: HostEntry[] = []): HostGroup {
  return { id, name, enabled, entries, createdAt: '2024-01-01T00:00:00Z', updatedAt: '2024-01-01T00:00:00Z' };
}

// What a check inside the interval answers: nothing was asked of the service.
export const throttled: UpdateCheckResult = {
  checked: false,
  hasUpdate: false,
  latestVersion: null,
  latestVersionCode: null,
  changelog: null,
  forceUpdate: false,
  updateUrl: null,
  minCheckIntervalSeconds: 3600,
};
