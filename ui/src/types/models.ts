// Records as the native commands send and receive them (camelCase JSON).

export type Theme = 'light' | 'dark' | 'system';

export interface AppConfig {
  hostsPath: string;
  autoSave: boolean;
  theme: Theme | string;
  locale: string;
  flushDnsOnSave: boolean;
  activeGroupId: string;
  shortcutToggleWindow: string;
  installId?: string;
  lastUpdateCheckAt?: string | null;
  minUpdateCheckIntervalSeconds?: number;
}

export interface HostEntry {
  id: string;
  ip: string;
  hostname: string;
  comment: string;
  enabled: boolean;
}

export interface HostGroup {
  id: string;
  name: string;
  enabled: boolean;
  entries: HostEntry[];
  createdAt: string;
  updatedAt: string;
}

/** A group of the start-up load's reply: the switched-on one also tells what the load found. */
export interface LoadedGroup extends HostGroup {
  /** The load took into this group lines changed in the hosts file outside the program. */
  adoptedHostsFileChanges?: boolean;
  /** The hosts file holds what the loaded list renders: a save would write nothing. */
  hostsFileCurrent?: boolean;
}

/** A group of an activation's reply: the switched-on one names the backup of a hosts file changed outside. */
export interface ActivatedGroup extends HostGroup {
  outsideEditBackup?: string;
}

/** What a save reports besides its success; the reply is null when there is nothing to report. */
export interface HostsFileSaved {
  /** The backup that keeps the hosts file's text, which someone else had changed. */
  outsideEditBackup: string;
}

export interface UpdateCheckResult {
  checked: boolean;
  hasUpdate: boolean;
  latestVersion: string | null;
  latestVersionCode: number | null;
  changelog: string | null;
  forceUpdate: boolean;
  updateUrl: string | null;
  minCheckIntervalSeconds: number;
}

export interface BackupInfo {
  name: string;
  path: string;
  modified: string;
  size: number;
}
