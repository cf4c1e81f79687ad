import { mount } from '@vue/test-utils';
import { describe, expect, it } from 'vitest';
import EntrySwitch from '../EntrySwitch.vue';

describe('EntrySwitch', () => {
  it.each([
    { checked: true, asked: false },
    { checked: false, asked: true },
  ])('a click or Enter on a switch showing $checked asks for $asked and keeps showing the state it was given', async ({ checked, asked }) => {
    const view = mount(EntrySwitch, { props: { checked, disabled: false } });
    await view.trigger('click');
    await view.get('input').trigger('keydown', { key: 'Enter' });
    expect(view.emitted('change')).toEqual([[asked], [asked]]);
    expect(view.get('input').attributes('aria-checked')).toBe(String(checked));
    expect(view.classes('is-checked')).toBe(checked);
  });

  it('a disabled switch asks for nothing', async () => {
    const view = mount(EntrySwitch, { props: { checked: true, disabled: true } });
    await view.trigger('click');
    await view.get('input').trigger('keydown', { key: 'Enter' });
    expect(view.emitted('change')).toBeUndefined();
    expect(view.classes('is-disabled')).toBe(true);
    expect(view.get('input').element.disabled).toBe(true);
  });
});
