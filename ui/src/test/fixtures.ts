import type { HostGroup } from '../types/models';

export function group(id: string, name: string, enabled = false): HostGroup {
  return { id, name, enabled, entries: [], createdAt: '2024-01-01T00:00:00Z', updatedAt: '2024-01-01T00:00:00Z' };
}
