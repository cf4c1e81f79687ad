import { errorText } from './error-text';
import { channelKeyOf, channelReply, installReplyReceiver } from './reply-channel';
import type { Transport } from './types';

interface ReplyingMessageHandler {
  postMessage(message: string): Promise<unknown>;
}

declare global {
  interface Window {
    webkit?: { messageHandlers?: { invoke?: ReplyingMessageHandler } };
  }
}

const NOT_JSON = "the command's reply is not valid JSON";

/** The desktop web view's message handler, when the page runs inside the native window. */
export function webkitHandler(): ReplyingMessageHandler | undefined {
  return window.webkit?.messageHandlers?.invoke;
}

/**
 * Calls travel as JSON text both ways: the native side answers a text call with the reply's
 * JSON text, decoded once, in the page's own process. A reply of a million entries as a value
 * would be built as objects in the native process and copied over object by object. Where the
 * window has its reply channel, the reply comes through it already decoded, and the answer names it.
 */
export function webkitTransport(handler: ReplyingMessageHandler): Transport {
  installReplyReceiver();
  return async (cmd, args, { onReplyBegun }) => {
    let reply: unknown;
    try {
      reply = await handler.postMessage(JSON.stringify({ cmd, args }));
    } catch (failure) {
      // The web view wraps the native error text in an Error; callers get the bare text.
      throw errorText(failure);
    }
    // The window answers before it sends the reply through the channel, whose decode may take
    // seconds on a large reply.
    onReplyBegun?.();
    if (typeof reply !== 'string') throw NOT_JSON;
    const key = channelKeyOf(reply);
    if (key !== null) {
      const sent = await channelReply(key);
      if (!sent.sent) throw NOT_JSON;
      return sent.value;
    }
    try {
      return JSON.parse(reply) as unknown;
    } catch {
      throw NOT_JSON;
    }
  };
}
