import { invoke } from '../bridge';

/** Opens a web address with the system's default handler; fails when the command fails. */
export function openExternalUrl(url: string): Promise<void> {
  return invoke<void>('open_external_url', { url });
}
