// The desktop window sends a reply beside the script-message reply, which then carries only a
// key: the marker, then the key. JSON text never starts with the marker. The window's web-process
// extension decodes the reply's JSON text where the page's heap is and hands the page the value.
const KEY_MARKER = '@';
const RECEIVER = '__pelkoTakeReply';

/** A reply that came through the channel: its value, or `sent: false` when it could not be read. */
export type ChannelReply = { sent: true; value: unknown } | { sent: false };

declare global {
  interface Window {
    // Called with the key alone when the window's file held no reply that could be decoded.
    [RECEIVER]?: (key: string, ...value: [] | [unknown]) => void;
  }
}

// Replies that came before their call's answer, and answers waiting for their reply; either can
// come first.
const arrived = new Map<string, ChannelReply>();
const waiting = new Map<string, (reply: ChannelReply) => void>();

function take(key: string, ...value: [] | [unknown]): void {
  const reply: ChannelReply = value.length === 1 ? { sent: true, value: value[0] } : { sent: false };
  const waiter = waiting.get(key);
  if (waiter) {
    waiting.delete(key);
    waiter(reply);
  } else {
    arrived.set(key, reply);
  }
}

/** Lets the window's web-process extension hand replies to the page; once per page. */
export function installReplyReceiver(): void {
  if (window[RECEIVER]) return;
  Object.defineProperty(window, RECEIVER, { value: take, writable: false, configurable: false });
}

/** The channel key a reply names, or null for a reply that is the JSON text itself. */
export function channelKeyOf(reply: string): string | null {
  return reply.startsWith(KEY_MARKER) ? reply.slice(KEY_MARKER.length) : null;
}

/** The reply sent under `key`. */
export function channelReply(key: string): Promise<ChannelReply> {
  const reply = arrived.get(key);
  if (reply) {
    arrived.delete(key);
    return Promise.resolve(reply);
  }
  return new Promise((resolve) => waiting.set(key, resolve));
}
