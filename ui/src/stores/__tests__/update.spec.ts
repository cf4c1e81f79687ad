import { createPinia, setActivePinia } from 'pinia';
import { beforeEach, describe, expect, it } from 'vitest';
import { failWith, installFakeNative } from '../../test/fake-native';
import { throttled } from '../../test/fixtures';
import type { UpdateCheckResult } from '../../types/models';
import { useUpdateStore } from '../update';

beforeEach(() => setActivePinia(createPinia()));

describe('checkForUpdates', () => {
  it('asks unforced by default and keeps the reply', async () => {
    const native = installFakeNative({ check_update: () => throttled });
    const store = useUpdateStore();

    await expect(store.checkForUpdates()).resolves.toEqual(throttled);

    expect(native.calls).toEqual([{ cmd: 'check_update', args: { force: false } }]);
    expect(store.lastResult).toEqual(throttled);
    expect(store.checking).toBe(false);
  });

  it('answers a second request in flight with the last result, without a second call', async () => {
    let reply: (result: UpdateCheckResult) => void = () => {};
    const native = installFakeNative({ check_update: () => new Promise((resolve) => (reply = resolve)) });
    const store = useUpdateStore();

    const first = store.checkForUpdates(true);
    await expect(store.checkForUpdates()).resolves.toBeNull();
    reply(throttled);
    await first;

    expect(native.count('check_update')).toBe(1);
    expect(native.calls[0]?.args).toEqual({ force: true });
  });

  it('passes a failure on and keeps the last result', async () => {
    installFakeNative({ check_update: failWith('Update check failed: offline') });
    const store = useUpdateStore();
    store.lastResult = throttled;

    await expect(store.checkForUpdates()).rejects.toBe('Update check failed: offline');

    expect(store.lastResult).toEqual(throttled);
    expect(store.checking).toBe(false);
  });
});
