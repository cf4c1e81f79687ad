import { vi } from 'vitest';

// The first opening of a dialog, message or notification imports its code; on a busy machine
// that takes longer than the one second vi.waitFor gives by default.
const PATIENCE_MS = 10_000;

/** Retries `check` until it passes or the patience runs out. */
export function eventually<T>(check: () => T | Promise<T>): Promise<T> {
  return vi.waitFor(check, { timeout: PATIENCE_MS, interval: 20 });
}
