import { flushPromises, mount } from '@vue/test-utils';
import { afterEach, describe, expect, it } from 'vitest';
import { setLocale } from '../../../i18n';
import { failWith, installFakeNative } from '../../../test/fake-native';
import AppHeader from '../AppHeader.vue';

const windowCommands = {
  'plugin:window|start_dragging': () => null,
  'plugin:window|minimize': () => null,
  'plugin:window|toggle_maximize': () => null,
  'plugin:window|hide': () => null,
};

afterEach(() => setLocale('zh-CN'));

describe('AppHeader', () => {
  it.each([
    ['Minimize', 'plugin:window|minimize'],
    ['Maximize', 'plugin:window|toggle_maximize'],
    ['Close', 'plugin:window|hide'],
  ])('the %s button calls %s for the main window', async (hint, cmd) => {
    const native = installFakeNative(windowCommands);
    const wrapper = mount(AppHeader);

    await wrapper.get(`button[title="${hint}"]`).trigger('click');

    expect(native.calls).toEqual([{ cmd, args: { label: 'main' } }]);
  });

  it.each([
    ['the title, primary button', '.app-header__title', 0, true],
    ['the bar itself, primary button', '.app-header', 0, true],
    ['the title, secondary button', '.app-header__title', 2, false],
    ['the title, middle button', '.app-header__title', 1, false],
    ['a window button', 'button[title="Close"]', 0, false],
    ['the icon inside a window button', 'button[title="Minimize"] rect', 0, false],
  ])('a press on %s starts a drag: %s', async (_case, selector, button, drags) => {
    const native = installFakeNative(windowCommands);
    const wrapper = mount(AppHeader);

    await wrapper.get(selector).trigger('mousedown', { button });

    expect(native.count('plugin:window|start_dragging')).toBe(drags ? 1 : 0);
  });

  it.each([
    ['the title, second press', '.app-header__title', 2, 'plugin:window|toggle_maximize'],
    ['the bar itself, second press', '.app-header', 2, 'plugin:window|toggle_maximize'],
    ['the title, third press', '.app-header__title', 3, 'plugin:window|start_dragging'],
    ['the title, fourth press', '.app-header__title', 4, 'plugin:window|toggle_maximize'],
    ['a window button, second press', 'button[title="Minimize"]', 2, null],
  ])('a double click on %s', async (_case, selector, detail, cmd) => {
    const native = installFakeNative(windowCommands);
    const wrapper = mount(AppHeader);

    await wrapper.get(selector).trigger('mousedown', { button: 0, detail });

    expect(native.calls.map((call) => call.cmd)).toEqual(cmd ? [cmd] : []);
  });

  it('keeps a failing window command from the user', async () => {
    const native = installFakeNative({
      'plugin:window|start_dragging': failWith('Command plugin:window|start_dragging not found'),
      'plugin:window|hide': failWith('not allowed'),
    });
    const wrapper = mount(AppHeader);

    await wrapper.get('.app-header__title').trigger('mousedown', { button: 0 });
    await wrapper.get('button[title="Close"]').trigger('click');
    await flushPromises();
    // Both calls were made and failed; an escaped rejection would fail the run as unhandled.
    expect(native.calls.map((call) => call.cmd)).toEqual(['plugin:window|start_dragging', 'plugin:window|hide']);
  });

  it('shows the title in the current locale', async () => {
    const wrapper = mount(AppHeader);
    expect(wrapper.get('.app-header__title').text()).toBe('佩柯Hosts v1.2.0');

    setLocale('en-US');
    await flushPromises();

    expect(wrapper.get('.app-header__title').text()).toBe('Pelko Hosts v1.2.0');
  });
});
