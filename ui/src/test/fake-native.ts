// Test doubles for the platform boundary: the web view's message handler and the system
// colour-scheme query. Everything above them (bridge, stores, views) runs for real.
import { onTestFinished, vi } from 'vitest';
import type { CommandArgs } from '../bridge';

export type CommandHandler = (args: CommandArgs) => unknown;

export interface CommandCall {
  cmd: string;
  args: CommandArgs;
}

/**
 * Answers commands like the native window does: the call arrives as JSON text and the reply
 * leaves as JSON text; an unknown name is "Command … not found".
 */
export function installFakeNative(handlers: Record<string, CommandHandler>) {
  const calls: CommandCall[] = [];
  const postMessage = vi.fn(async (message: string) => {
    const { cmd, args } = JSON.parse(message) as CommandCall;
    calls.push({ cmd, args });
    const handler = handlers[cmd];
    if (!handler) throw new Error(`Command ${cmd} not found`);
    return JSON.stringify((await handler(args)) ?? null);
  });
  window.webkit = { messageHandlers: { invoke: { postMessage } } };
  onTestFinished(() => {
    delete window.webkit;
  });
  return {
    calls,
    postMessage,
    count: (cmd: string) => calls.filter((call) => call.cmd === cmd).length,
  };
}

/** A handler that fails the way the web view reports a native error. */
export function failWith(text: string): CommandHandler {
  return () => Promise.reject(new Error(text));
}

/** A reply that arrives after `ms` (of the test's clock). */
export function replyAfter(ms: number, value: unknown): Promise<unknown> {
  return new Promise((resolve) => setTimeout(() => resolve(value), ms));
}

export function installFakeColorScheme(initiallyDark: boolean) {
  let dark = initiallyDark;
  const listeners = new Set<() => void>();
  vi.spyOn(window, 'matchMedia').mockImplementation(
    (query: string) =>
      ({
        get matches() {
          return query === '(prefers-color-scheme: dark)' && dark;
        },
        media: query,
        addEventListener: (_type: string, listener: () => void) => listeners.add(listener),
        removeEventListener: (_type: string, listener: () => void) => listeners.delete(listener),
      }) as unknown as MediaQueryList,
  );
  return {
    setDark(next: boolean) {
      dark = next;
      listeners.forEach((listener) => listener());
    },
  };
}

export function isDarkTheme(): boolean {
  return document.documentElement.classList.contains('dark');
}
