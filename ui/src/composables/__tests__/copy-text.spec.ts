import { describe, expect, it, onTestFinished, vi } from 'vitest';
import { copyText } from '../copy-text';

function stubClipboard(writeText: (text: string) => Promise<void>) {
  vi.stubGlobal('navigator', { ...navigator, clipboard: { writeText: vi.fn(writeText) } });
  return navigator.clipboard.writeText as ReturnType<typeof vi.fn>;
}

// The test DOM has no "copy" command; the one the page would run is put in its place.
function stubExecCommand(implementation: (command: string) => boolean) {
  const execCommand = vi.fn(implementation);
  Object.defineProperty(document, 'execCommand', { value: execCommand, configurable: true });
  onTestFinished(() => {
    delete (document as { execCommand?: unknown }).execCommand;
  });
  return execCommand;
}

describe('copyText', () => {
  it('uses the asynchronous clipboard when it accepts', async () => {
    const writeText = stubClipboard(() => Promise.resolve());
    const execCommand = stubExecCommand(() => true);

    await copyText('127.0.0.1 a.test');

    expect(writeText).toHaveBeenCalledWith('127.0.0.1 a.test');
    expect(execCommand).not.toHaveBeenCalled();
  });

  it('falls back to copying a selected temporary text area, then removes it', async () => {
    stubClipboard(() => Promise.reject(new DOMException('denied', 'NotAllowedError')));
    const seen: { value: string; selected: string }[] = [];
    stubExecCommand((command) => {
      const area = document.querySelector('textarea');
      if (command === 'copy' && area) seen.push({ value: area.value, selected: area.value.slice(area.selectionStart, area.selectionEnd) });
      return false;
    });

    await expect(copyText('10.0.0.1 b.test\n10.0.0.2 c.test')).resolves.toBeUndefined();

    expect(seen).toEqual([{ value: '10.0.0.1 b.test\n10.0.0.2 c.test', selected: '10.0.0.1 b.test\n10.0.0.2 c.test' }]);
    expect(document.querySelector('textarea')).toBeNull();
  });
});
