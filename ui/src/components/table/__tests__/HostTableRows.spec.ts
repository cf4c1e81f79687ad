import { mount, type VueWrapper } from '@vue/test-utils';
import { afterEach, describe, expect, it } from 'vitest';
import { entry } from '../../../test/fixtures';
import type { HostEntry } from '../../../types/models';
import HostTableRows from '../HostTableRows.vue';

const ROW_HEIGHT = 37;
const list = Array.from({ length: 300 }, (_, index) => entry(`e${index}`));

let wrapper: VueWrapper | undefined;
afterEach(() => wrapper?.unmount());

function mountRows(rows: readonly HostEntry[]) {
  wrapper = mount(HostTableRows, {
    props: { rows, groupEnabled: true, searchQuery: '', sortable: false, emptyText: '' },
    attachTo: document.body,
  });
  return wrapper;
}

async function scrollToRow(view: VueWrapper, index: number): Promise<void> {
  const box = view.get('.host-table-rows');
  box.element.scrollTop = index * ROW_HEIGHT;
  await box.trigger('scroll');
}

const hostnameInputs = (view: VueWrapper) => view.findAll<HTMLInputElement>('input[placeholder="Hostname"]');

describe('HostTableRows', () => {
  it('keeps an edit with its entry while other entries scroll through its row', async () => {
    const view = mountRows(list);
    await view.findAll('tr.host-entry-row')[3]!.get('.host-entry-row__actions button').trigger('click');
    await hostnameInputs(view)[0]!.setValue('draft.test');

    await scrollToRow(view, 100);
    expect(view.text()).toContain('e100.test');
    expect(hostnameInputs(view)).toHaveLength(0);

    await scrollToRow(view, 0);
    const inputs = hostnameInputs(view);
    expect(inputs).toHaveLength(1);
    expect(inputs[0]!.element.value).toBe('draft.test');
    expect(inputs[0]!.element.closest('tr')).toBe(view.findAll('tr.host-entry-row')[3]!.element);

    await inputs[0]!.trigger('keydown', { key: 'Enter' });
    expect(view.emitted('update')).toEqual([['e3', '127.0.0.1', 'draft.test', '']]);
    expect(hostnameInputs(view)).toHaveLength(0);
  });

  it('moves an edit with its entry when the list takes a new order', async () => {
    const view = mountRows(list);
    await view.findAll('tr.host-entry-row')[3]!.get('.host-entry-row__actions button').trigger('click');
    await hostnameInputs(view)[0]!.setValue('draft.test');

    const e3 = list[3]!;
    await view.setProps({ rows: [e3, ...list.filter((row) => row !== e3)] });
    const rows = view.findAll('tr.host-entry-row');
    expect(rows[0]!.find<HTMLInputElement>('input[placeholder="Hostname"]').element.value).toBe('draft.test');
    expect(rows[3]!.find('td:nth-child(4)').text()).toBe('e2.test');
    expect(hostnameInputs(view)).toHaveLength(1);
  });
});
