import { flushPromises, mount } from '@vue/test-utils';
import { createPinia, setActivePinia } from 'pinia';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { setLocale } from '../../../i18n';
import ImportExportModal from '../ImportExportModal.vue';

beforeEach(() => {
  setActivePinia(createPinia());
  setLocale('en-US');
  vi.stubGlobal('navigator', { ...navigator, clipboard: { writeText: vi.fn(() => Promise.resolve()) } });
});
afterEach(() => {
  vi.useRealTimers();
  document.body.innerHTML = '';
  setLocale('zh-CN');
});

// What is exported and copied is the browser tests' business; here only the label's timing counts.
function mountExport() {
  return mount(ImportExportModal, { props: { visible: true, mode: 'export' }, attachTo: document.body });
}

const copyButton = () => [...document.querySelectorAll('button')].find((button) => /^(Copy|Copied)$/.test(button.textContent!.trim()))!;

describe('the Copy button', () => {
  it('reads Copied from each copy until the first copy is 2000 ms old', async () => {
    vi.useFakeTimers();
    mountExport();
    await flushPromises();

    copyButton().click();
    await flushPromises();
    expect(copyButton().textContent!.trim()).toBe('Copied');
    vi.advanceTimersByTime(1500);
    copyButton().click();
    await flushPromises();
    vi.advanceTimersByTime(499);
    await flushPromises();
    expect(copyButton().textContent!.trim()).toBe('Copied');
    vi.advanceTimersByTime(1);
    await flushPromises();
    expect(copyButton().textContent!.trim()).toBe('Copy');
    expect(navigator.clipboard.writeText).toHaveBeenCalledTimes(2);
  });
});
