import { createPinia, setActivePinia } from 'pinia';
import { afterEach, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { setLocale } from '../../i18n';
import { failWith, installFakeNative } from '../../test/fake-native';
import { throttled } from '../../test/fixtures';
import type { UpdateCheckResult } from '../../types/models';
import { useUpdateStore } from '../update';
import { eventually } from '../../test/eventually';

function offer(latestVersion: string | null, changes: Partial<UpdateCheckResult> = {}): UpdateCheckResult {
  return {
    checked: true,
    hasUpdate: true,
    latestVersion,
    latestVersionCode: 7,
    changelog: 'Faster start',
    forceUpdate: false,
    updateUrl: 'https://downloads.test/pelkohost.html',
    minCheckIntervalSeconds: 3600,
    ...changes,
  };
}

const notifications = () => [...document.querySelectorAll('.update-notification')];
const messageBox = () => document.querySelector<HTMLElement>('.update-dialog');
const toasts = () => [...document.querySelectorAll('.el-message')].map((toast) => toast.textContent?.trim());

// The prompts load with the widget kit on first use; loading them once here keeps the kit's
// start-up time out of the waits below.
beforeAll(() => import('../../components/settings/update-prompts'), 30000);

beforeEach(() => {
  setActivePinia(createPinia());
  setLocale('en-US');
});
afterEach(async () => {
  const { ElMessage, ElMessageBox } = await import('element-plus');
  ElMessageBox.close();
  ElMessage.closeAll();
  document.body.innerHTML = '';
  setLocale('zh-CN');
});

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

describe('the update notification', () => {
  it('shows once per version and takes a newer version in the same place', async () => {
    const replies = [offer('1.3.0'), offer('1.3.0'), offer('1.4.0')];
    installFakeNative({ check_update: () => replies.shift() });
    const store = useUpdateStore();

    await store.checkForUpdates();
    await eventually(() => expect(notifications()).toHaveLength(1));
    await store.checkForUpdates(true);
    await store.checkForUpdates(true);

    await eventually(() => expect(notifications()[0]?.textContent).toContain('A new version v1.4.0 is available.'));
    expect(notifications()).toHaveLength(1);
    expect(notifications()[0]?.textContent).toContain('Update available');
  });

  it.each([
    ['a throttled reply', throttled],
    ['a reply without an update', offer('1.3.0', { hasUpdate: false })],
    ['a reply without a download address', offer('1.3.0', { updateUrl: '' })],
    ['a reply without a version', offer('', {})],
  ])('is not raised by %s', async (_case, reply) => {
    installFakeNative({ check_update: () => reply });

    await useUpdateStore().checkForUpdates();
    await import('../../components/settings/update-prompts');

    expect(notifications()).toHaveLength(0);
  });

  it('comes back for a version after it was closed only when that version is new', async () => {
    const replies = [offer('1.3.0'), offer('1.3.0'), offer('1.4.0')];
    installFakeNative({ check_update: () => replies.shift() });
    const store = useUpdateStore();
    await store.checkForUpdates();
    await eventually(() => expect(notifications()).toHaveLength(1));
    notifications()[0]?.querySelector<HTMLElement>('.el-notification__closeBtn')?.click();
    await eventually(() => expect(notifications()).toHaveLength(0));

    await store.checkForUpdates(true);
    await import('../../components/settings/update-prompts');
    expect(notifications()).toHaveLength(0);
    await store.checkForUpdates(true);
    await eventually(() => expect(notifications()[0]?.textContent).toContain('v1.4.0'));
  });

  it('stays on screen through Escape', async () => {
    installFakeNative({ check_update: () => offer('1.3.0') });
    await useUpdateStore().checkForUpdates();
    await eventually(() => expect(notifications()).toHaveLength(1));

    document.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape', code: 'Escape', bubbles: true }));
    await new Promise((resolve) => setTimeout(resolve, 400));

    expect(notifications()).toHaveLength(1);
    expect((notifications()[0] as HTMLElement).style.display).not.toBe('none');
  });

  it('opens the update dialog when its content is clicked, and stays', async () => {
    installFakeNative({ check_update: () => offer('1.3.0') });
    await useUpdateStore().checkForUpdates();
    await eventually(() => expect(notifications()).toHaveLength(1));

    document.querySelector<HTMLElement>('.update-notice')?.click();

    await eventually(() => expect(messageBox()?.textContent).toContain('Detected v1.3.0. Open the download page now?'));
    expect(notifications()).toHaveLength(1);
  });
});

describe('showUpdateDialog', () => {
  async function answer(result: UpdateCheckResult, button: 'confirm' | 'cancel'): Promise<void> {
    const shown = useUpdateStore().showUpdateDialog(result);
    await eventually(() => expect(messageBox()).not.toBeNull());
    const buttons = messageBox()!.querySelectorAll<HTMLElement>('.el-message-box__btns button');
    buttons[button === 'confirm' ? 1 : 0]?.click();
    await shown;
  }

  it('shows the changelog after two line breaks, as text even when it holds markup', async () => {
    const changelog = '<img src=x onerror=alert(1)> <b>bold</b>\nsecond line';
    const shown = useUpdateStore().showUpdateDialog(offer('1.3.0', { changelog }));
    await eventually(() => expect(messageBox()).not.toBeNull());

    const content = messageBox()!.querySelector('.el-message-box__message')!;
    expect(content.querySelectorAll('br')).toHaveLength(2);
    expect(content.querySelector('img, b')).toBeNull();
    expect(content.textContent).toBe(`Detected v1.3.0. Open the download page now?Changelog: ${changelog}`);
    expect(messageBox()!.querySelector('.el-message-box__title')?.textContent).toBe('Update available');
    ElMessageBoxClose();
    await shown;
  });

  it.each([null, ''])('with a changelog of %j holds the question alone', async (changelog) => {
    const shown = useUpdateStore().showUpdateDialog(offer(null, { changelog }));
    await eventually(() => expect(messageBox()).not.toBeNull());

    const content = messageBox()!.querySelector('.el-message-box__message')!;
    expect(content.textContent).toBe('Detected v. Open the download page now?');
    expect(content.querySelector('br')).toBeNull();
    ElMessageBoxClose();
    await shown;
  });

  it('opens the download address on confirm', async () => {
    const native = installFakeNative({ open_external_url: () => null });

    await answer(offer('1.3.0'), 'confirm');

    expect(native.calls).toEqual([{ cmd: 'open_external_url', args: { url: 'https://downloads.test/pelkohost.html' } }]);
    expect(toasts()).toEqual([]);
  });

  it('sends nothing on cancel', async () => {
    const native = installFakeNative({ open_external_url: () => null });

    await answer(offer('1.3.0'), 'cancel');

    expect(native.calls).toEqual([]);
  });

  it.each([
    ['no download address', offer('1.3.0', { updateUrl: null }), () => null, 'No download link is available right now', 0],
    ['an address that cannot be opened', offer('1.3.0'), failWith('Failed to open URL: no handler'), 'Failed to open the download page', 1],
  ])('with %s tells the user', async (_case, result, opener, text, opened) => {
    const native = installFakeNative({ open_external_url: opener });

    await answer(result, 'confirm');

    expect(native.count('open_external_url')).toBe(opened);
    await eventually(() => expect(toasts()).toEqual([text]));
  });
});

function ElMessageBoxClose(): void {
  document.querySelector<HTMLElement>('.update-dialog .el-message-box__headerbtn')?.click();
}
