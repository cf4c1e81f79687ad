import { flushPromises, mount } from '@vue/test-utils';
import { createPinia, setActivePinia } from 'pinia';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { installFakeNative } from '../../../test/fake-native';

beforeEach(() => {
  setActivePinia(createPinia());
  vi.resetModules();
});
afterEach(() => vi.unstubAllEnvs());

// The address is a build setting read when the module loads, so each case loads the view
// (and the translation lookup it uses) afresh.
async function mountAbout(repositoryUrl: string) {
  vi.stubEnv('VITE_REPOSITORY_URL', repositoryUrl);
  (await import('../../../i18n')).setLocale('en-US');
  const { default: SettingsAbout } = await import('../SettingsAbout.vue');
  return mount(SettingsAbout);
}

function buttonNamed(wrapper: Awaited<ReturnType<typeof mountAbout>>, name: string) {
  return wrapper.findAll('button').find((button) => button.text() === name)!;
}

describe('the repository address', () => {
  it('is shown and opened, from the link and from View source, when the build names one', async () => {
    const native = installFakeNative({ open_external_url: () => null });
    const wrapper = await mountAbout('https://git.example/pelko-hosts');

    expect(wrapper.find('.settings-about__repository').text()).toBe('https://git.example/pelko-hosts');
    await wrapper.find('.settings-about__repository').trigger('click');
    await buttonNamed(wrapper, 'View source').trigger('click');
    await flushPromises();

    expect(native.calls).toEqual([
      { cmd: 'open_external_url', args: { url: 'https://git.example/pelko-hosts' } },
      { cmd: 'open_external_url', args: { url: 'https://git.example/pelko-hosts' } },
    ]);
  });

  it('is empty and never opened when the build names none', async () => {
    const native = installFakeNative({});
    const wrapper = await mountAbout('');

    expect(wrapper.find('.settings-about__repository').text()).toBe('');
    await wrapper.find('.settings-about__repository').trigger('click');
    await buttonNamed(wrapper, 'View source').trigger('click');
    await flushPromises();

    expect(native.calls).toEqual([]);
  });
});
