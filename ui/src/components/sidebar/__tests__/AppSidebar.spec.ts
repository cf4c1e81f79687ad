import { flushPromises, mount, type VueWrapper } from '@vue/test-utils';
import ElementPlus from 'element-plus';
import { createPinia } from 'pinia';
import Sortable from 'sortablejs';
import { afterEach, describe, expect, it } from 'vitest';
import { useHostsStore } from '../../../stores/hosts';
import { failWith, installFakeNative, type CommandHandler } from '../../../test/fake-native';
import { entry, group } from '../../../test/fixtures';
import AppSidebar from '../AppSidebar.vue';
import { eventually } from '../../../test/eventually';

let wrapper: VueWrapper | undefined;
afterEach(() => {
  wrapper?.unmount();
  wrapper = undefined;
  document.body.innerHTML = '';
});

async function mountSidebar(handlers: Record<string, CommandHandler> = {}) {
  const native = installFakeNative(handlers);
  const pinia = createPinia();
  wrapper = mount(AppSidebar, { global: { plugins: [pinia, ElementPlus] }, attachTo: document.body });
  const hosts = useHostsStore(pinia);
  hosts.groups = [
    group('a', 'Alpha', true, [entry('a1'), entry('a2')]),
    group('b', '<b>Beta</b>', false, [entry('b1')]),
  ];
  hosts.selectedGroupId = 'a';
  await flushPromises();
  return { native, hosts, sidebar: wrapper };
}

function item(index: number) {
  const node = document.querySelectorAll<HTMLElement>('.group-item')[index];
  if (!node) throw new Error(`no item ${index}`);
  return node;
}

function click(node: Element | null, init: MouseEventInit = {}) {
  if (!node) throw new Error('nothing to click');
  node.dispatchEvent(new MouseEvent('click', { bubbles: true, cancelable: true, ...init }));
}

/** Waits until the lazily loaded dialog (or message box) shows an element matching `selector`. */
async function shown(selector: string): Promise<HTMLElement> {
  await eventually(() => {
    if (!document.querySelector(selector)) throw new Error(`${selector} not shown`);
  });
  return document.querySelector<HTMLElement>(selector)!;
}

async function typeName(text: string) {
  const input = (await shown('.el-dialog input')) as HTMLInputElement;
  input.value = text;
  input.dispatchEvent(new Event('input'));
  await flushPromises();
  return input;
}

function buttonNamed(text: string): HTMLElement | null {
  // The newest dialog or box comes last; closed ones may linger hidden.
  const buttons = [...document.querySelectorAll<HTMLElement>('.el-dialog button, .el-message-box button')];
  return buttons.filter((button) => button.textContent?.trim() === text).at(-1) ?? null;
}

describe('AppSidebar list', () => {
  it('shows each group with its count, names as text, and marks the selected one', async () => {
    await mountSidebar();

    expect(item(0).textContent).toContain('Alpha');
    expect(item(0).querySelector('.group-item__count')?.textContent).toBe('2');
    expect(item(1).querySelector('.group-item__name')?.textContent).toBe('<b>Beta</b>');
    expect(item(1).querySelector('b')).toBeNull();
    expect(item(0).classList.contains('group-item--selected')).toBe(true);
    expect(item(1).classList.contains('group-item--selected')).toBe(false);
  });

  it('selects on a click of the item but not of its drag handle', async () => {
    const { hosts } = await mountSidebar();

    click(item(1).querySelector('.drag-handle'));
    expect(hosts.selectedGroupId).toBe('a');

    click(item(1).querySelector('.group-item__name'));
    expect(hosts.selectedGroupId).toBe('b');
  });

  it('activates from the radio without selecting, and shows only what the reply says', async () => {
    let answer: (groups: unknown) => void = () => {};
    const { native, hosts } = await mountSidebar({
      activate_group: () => new Promise((resolve) => (answer = resolve)),
    });
    const radio = () => item(1).querySelector<HTMLInputElement>('input[type="radio"]')!;

    click(item(1).querySelector('.el-radio'));
    await flushPromises();
    expect(native.calls).toEqual([{ cmd: 'activate_group', args: { groupId: 'b' } }]);
    expect(hosts.selectedGroupId).toBe('a');
    expect(radio().checked).toBe(false);

    answer([group('a', 'Alpha'), group('b', '<b>Beta</b>', true)]);
    await flushPromises();
    expect(radio().checked).toBe(true);
    expect(hosts.selectedGroupId).toBe('a');
  });
});

describe('AppSidebar drag reorder', () => {
  /** Ends a drag the way the list sorter does: the dragged element already sits at its drop place. */
  function drop(oldIndex: number, newIndex: number) {
    const list = document.querySelector<HTMLElement>('.app-sidebar__list')!;
    const dragged = list.children[oldIndex]!;
    list.insertBefore(dragged, list.children[newIndex + (newIndex > oldIndex ? 1 : 0)] ?? null);
    Sortable.get(list)!.option('onEnd')!({ item: dragged, from: list, oldIndex, newIndex } as unknown as Sortable.SortableEvent);
  }
  const names = () => [...document.querySelectorAll('.group-item__name')].map((node) => node.textContent);

  it('a failed reorder keeps the dragged order until the store list is next replaced', async () => {
    const { native, hosts } = await mountSidebar({ reorder_groups: failWith('Failed to write hosts file: disk full') });

    drop(0, 1);
    await flushPromises();

    expect(native.calls).toEqual([{ cmd: 'reorder_groups', args: { groupIds: ['b', 'a'] } }]);
    expect(names()).toEqual(['<b>Beta</b>', 'Alpha']);
    expect(hosts.groups.map((g) => g.id)).toEqual(['a', 'b']);
    expect(hosts.error).toBe('Failed to write hosts file: disk full');

    hosts.groups = [...hosts.groups];
    await flushPromises();
    expect(names()).toEqual(['Alpha', '<b>Beta</b>']);
  });

  it('a drop at the old place sends nothing', async () => {
    const { native } = await mountSidebar();

    drop(1, 1);
    await flushPromises();

    expect(native.calls).toEqual([]);
    expect(names()).toEqual(['Alpha', '<b>Beta</b>']);
  });
});

describe('AppSidebar context menu', () => {
  it('opens at the pointer in the document body without selecting, and a click on the layer closes it', async () => {
    const { hosts } = await mountSidebar();

    item(1).dispatchEvent(new MouseEvent('contextmenu', { bubbles: true, cancelable: true, clientX: 990, clientY: 670 }));
    await flushPromises();

    const menu = document.querySelector<HTMLElement>('body > .group-menu')!;
    expect([menu.style.left, menu.style.top]).toEqual(['990px', '670px']);
    expect([...menu.querySelectorAll('[role="menuitem"]')].map((node) => node.textContent?.trim())).toEqual([
      '重命名',
      '删除',
    ]);
    expect(hosts.selectedGroupId).toBe('a');

    click(menu);
    await flushPromises();
    expect(document.querySelector('.group-menu')).not.toBeNull();

    click(document.querySelector('body > .group-menu-layer'));
    await flushPromises();
    expect(document.querySelector('.group-menu')).toBeNull();
  });

  it('renames the target with the trimmed name, starting from the current one', async () => {
    const { native } = await mountSidebar({ rename_group: () => group('b', 'Bee') });

    item(1).dispatchEvent(new MouseEvent('contextmenu', { bubbles: true, cancelable: true }));
    await flushPromises();
    click(document.querySelector('.group-menu__item'));
    const input = await typeName('');
    expect(document.querySelector('.group-menu')).toBeNull();
    expect(document.querySelector('.el-dialog__title')?.textContent).toBe('重命名');

    input.value = '  Bee  ';
    input.dispatchEvent(new Event('input'));
    await flushPromises();
    click(buttonNamed('确定'));
    await flushPromises();

    expect(native.calls).toEqual([{ cmd: 'rename_group', args: { groupId: 'b', name: 'Bee' } }]);
  });

  it('deletes the target only when the warning is confirmed', async () => {
    const { native } = await mountSidebar({ delete_group: () => [group('a', 'Alpha', true)] });
    const askToDelete = async () => {
      const earlier = document.querySelectorAll('.el-message-box').length;
      item(1).dispatchEvent(new MouseEvent('contextmenu', { bubbles: true, cancelable: true }));
      await flushPromises();
      click(document.querySelector('.group-menu__item--danger'));
      await eventually(() => expect(document.querySelectorAll('.el-message-box').length).toBeGreaterThan(earlier));
      return [...document.querySelectorAll<HTMLElement>('.el-message-box')].at(-1)!;
    };

    const box = await askToDelete();
    expect(box.textContent).toContain('确定删除分组 "<b>Beta</b>" 吗？');
    expect(box.querySelector('.el-message-box__message b')).toBeNull();
    click(buttonNamed('取消'));
    await flushPromises();

    await askToDelete();
    click(buttonNamed('确定'));
    await eventually(() => expect(native.count('delete_group')).toBeGreaterThan(0));
    // The cancelled question sent nothing: the only call is the confirmed one.
    expect(native.calls).toEqual([{ cmd: 'delete_group', args: { groupId: 'b' } }]);
  });
});

describe('AppSidebar new group', () => {
  it('keeps the dialog on Enter with a blank name and closes it on OK without creating', async () => {
    const { native, sidebar } = await mountSidebar();

    await sidebar.findAll('button').find((button) => button.text() === '+')!.trigger('click');
    const input = await typeName('   ');
    input.dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', bubbles: true }));
    await flushPromises();
    const dialog = sidebar.findComponent({ name: 'ElDialog' });
    expect(dialog.props('modelValue')).toBe(true);

    click(buttonNamed('新增'));
    await flushPromises();
    expect(dialog.props('modelValue')).toBe(false);
    expect(native.calls).toEqual([]);
  });

  it('creates the trimmed name on Enter, selects it, and opens empty the next time', async () => {
    const { native, hosts, sidebar } = await mountSidebar({ add_group: () => group('c', 'Gamma') });
    const plus = sidebar.findAll('button').find((button) => button.text() === '+')!;

    await plus.trigger('click');
    const input = await typeName(' Gamma ');
    input.dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', bubbles: true }));
    await flushPromises();

    expect(native.calls).toEqual([{ cmd: 'add_group', args: { name: 'Gamma' } }]);
    expect(sidebar.findComponent({ name: 'ElDialog' }).props('modelValue')).toBe(false);
    expect(hosts.selectedGroupId).toBe('c');
    expect(item(2).textContent).toContain('Gamma');

    await plus.trigger('click');
    await flushPromises();
    expect((document.querySelector('.el-dialog input') as HTMLInputElement).value).toBe('');
  });

  it('raises openImport from its Import button', async () => {
    const { sidebar } = await mountSidebar();

    await sidebar.findAll('button').find((button) => button.text() === '导入')!.trigger('click');

    expect(sidebar.emitted('openImport')).toHaveLength(1);
  });
});
