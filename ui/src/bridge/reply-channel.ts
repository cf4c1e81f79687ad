// The desktop window sends a reply's JSON text beside the script-message reply, which then
// carries only a key: the marker, then the key. JSON text never starts with the marker.
const KEY_MARKER = '@';
const RECEIVER = '__pelkoTakeReply';

declare global {
  interface Window {
    [RECEIVER]?: (key: string, text: string | null) => void;
  }
}

// Texts that came before their reply, and replies waiting for their text; either can come first.
const arrived = new Map<string, string | null>();
const waiting = new Map<string, (text: string | null) => void>();

function take(key: string, text: string | null): void {
  const waiter = waiting.get(key);
  if (waiter) {
    waiting.delete(key);
    waiter(text);
  } else {
    arrived.set(key, text);
  }
}

/** Lets the window's web-process extension hand texts to the page; once per page. */
export function installReplyReceiver(): void {
  if (window[RECEIVER]) return;
  Object.defineProperty(window, RECEIVER, { value: take, writable: false, configurable: false });
}

/** The channel key a reply names, or null for a reply that is the JSON text itself. */
export function channelKeyOf(reply: string): string | null {
  return reply.startsWith(KEY_MARKER) ? reply.slice(KEY_MARKER.length) : null;
}

/** The text sent under `key`; null when the window could not send it. */
export function channelText(key: string): Promise<string | null> {
  if (arrived.has(key)) {
    const text = arrived.get(key) ?? null;
    arrived.delete(key);
    return Promise.resolve(text);
  }
  return new Promise((resolve) => waiting.set(key, resolve));
}
