import { bridgeToken, httpTransport } from './http-transport';
import type { CallOptions, CommandArgs, Transport } from './types';
import { webkitHandler, webkitTransport } from './webkit-transport';

export type { CallOptions, CommandArgs } from './types';

const NO_BRIDGE = 'No command bridge: open the page in the application or with ?bridge=TOKEN';

function currentTransport(): Transport | null {
  const handler = webkitHandler();
  if (handler) return webkitTransport(handler);
  const token = bridgeToken();
  if (token !== null) return httpTransport(token);
  return null;
}

/**
 * Calls a native command by name with camelCase arguments. Resolves with the decoded reply;
 * rejects with the command's error text (a string), whichever transport carries the call.
 */
export function invoke<T>(cmd: string, args: CommandArgs = {}, options: CallOptions = {}): Promise<T> {
  const transport = currentTransport();
  if (!transport) return Promise.reject(NO_BRIDGE);
  return transport(cmd, args, options) as Promise<T>;
}
