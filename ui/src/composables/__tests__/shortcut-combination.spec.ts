import { describe, expect, it } from 'vitest';
import { shortcutFromKeyPress, type KeyPress } from '../shortcut-combination';

const none = { ctrlKey: false, altKey: false, shiftKey: false, metaKey: false };

function press(key: string, held: Partial<Omit<KeyPress, 'key'>> = {}): KeyPress {
  return { key, ...none, ...held };
}

describe('shortcutFromKeyPress', () => {
  it.each<[string, KeyPress, string | null]>([
    ['Alt with h', press('h', { altKey: true }), 'Alt+H'],
    ['h alone', press('h'), null],
    ['Shift alone', press('Shift', { shiftKey: true }), null],
    ['Ctrl and Alt held, Alt pressed last', press('Alt', { ctrlKey: true, altKey: true }), null],
    ['Alt with Enter', press('Enter', { altKey: true }), null],
    ['Ctrl with an arrow', press('ArrowUp', { ctrlKey: true }), null],
    ['Ctrl with Escape', press('Escape', { ctrlKey: true }), null],
    ['Ctrl with F5', press('F5', { ctrlKey: true }), 'Ctrl+F5'],
    ['Alt with F12', press('F12', { altKey: true }), 'Alt+F12'],
    ['F5 alone', press('F5'), null],
    ['Ctrl with a three-digit function name', press('F100', { ctrlKey: true }), null],
    ['Shift with the digit 1 on a US layout', press('!', { shiftKey: true }), 'Shift+!'],
    ['Ctrl with the space bar', press(' ', { ctrlKey: true }), 'Ctrl+ '],
    ['every modifier, listed in fixed order', press('k', { metaKey: true, shiftKey: true, altKey: true, ctrlKey: true }), 'Ctrl+Alt+Shift+Meta+K'],
    ['Meta with a non-Latin letter', press('ä', { metaKey: true }), 'Meta+Ä'],
    ['Alt with a character outside the basic plane', press('😀', { altKey: true }), 'Alt+😀'],
  ])('%s records %j', (_case, event, recorded) => {
    expect(shortcutFromKeyPress(event)).toBe(recorded);
  });
});
