import { invoke } from '../bridge';
import type { AppConfig } from '../types/models';

// Sent by the start script before the application's code has loaded and run, which holds up the
// page's first command by a few tenths of a second; taken up by the config store's first load.
let requested: Promise<AppConfig> | null = null;

/** Asks for the configuration now; the next `takeConfigRequest` hands the answer on. */
export function requestConfig(): void {
  requested = invoke<AppConfig>('get_config');
  // Handled where the taker awaits it.
  requested.catch(() => undefined);
}

/** The request sent by `requestConfig` and not yet taken, or null. */
export function takeConfigRequest(): Promise<AppConfig> | null {
  const request = requested;
  requested = null;
  return request;
}
