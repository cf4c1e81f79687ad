import { describe, expect, it, vi } from 'vitest';
import { useGroupNameDialog, type SubmitVia } from '../use-group-name-dialog';

describe('useGroupNameDialog', () => {
  it.each<[string, string, SubmitVia, string | null, boolean]>([
    ['a name by Enter', 'Work', 'enter', 'Work', false],
    ['a name by OK', 'Work', 'ok', 'Work', false],
    ['surrounding blanks', '  Dev box \t', 'enter', 'Dev box', false],
    ['blanks only by Enter', '   ', 'enter', null, true],
    ['blanks only by OK', '   ', 'ok', null, false],
    ['nothing by OK', '', 'ok', null, false],
  ])('submits %s', (_case, typed, via, submitted, staysOpen) => {
    const onSubmit = vi.fn();
    const dialog = useGroupNameDialog();
    dialog.show('', onSubmit);
    dialog.name.value = typed;

    dialog.submit(via);

    expect(onSubmit.mock.calls).toEqual(submitted === null ? [] : [[submitted]]);
    expect(dialog.open.value).toBe(staysOpen);
  });

  it('starts each opening from the name it is given, with that opening’s action', () => {
    const first = vi.fn();
    const second = vi.fn();
    const dialog = useGroupNameDialog();
    dialog.show('', first);
    dialog.name.value = 'typed before';
    dialog.open.value = false;

    dialog.show('Current', second);
    expect(dialog.name.value).toBe('Current');
    dialog.submit('ok');

    expect(first).not.toHaveBeenCalled();
    expect(second).toHaveBeenCalledWith('Current');
  });
});
