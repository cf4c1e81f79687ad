import { errorText } from './error-text';
import type { CommandArgs, Transport } from './types';

interface ReplyingMessageHandler {
  postMessage(message: { cmd: string; args: CommandArgs }): Promise<unknown>;
}

declare global {
  interface Window {
    webkit?: { messageHandlers?: { invoke?: ReplyingMessageHandler } };
  }
}

/** The desktop web view's message handler, when the page runs inside the native window. */
export function webkitHandler(): ReplyingMessageHandler | undefined {
  return window.webkit?.messageHandlers?.invoke;
}

export function webkitTransport(handler: ReplyingMessageHandler): Transport {
  return async (cmd, args) => {
    try {
      return await handler.postMessage({ cmd, args });
    } catch (failure) {
      // The web view wraps the native error text in an Error; callers get the bare text.
      throw errorText(failure);
    }
  };
}
