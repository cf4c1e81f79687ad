/** The parts of a key press that decide which shortcut it records. */
export interface KeyPress {
  key: string;
  ctrlKey: boolean;
  altKey: boolean;
  shiftKey: boolean;
  metaKey: boolean;
}

const MODIFIER_KEYS = new Set(['Control', 'Alt', 'Shift', 'Meta']);
const FUNCTION_KEY = /^F\d{1,2}$/;

// A single character is what the layout produced (Shift included); of the named keys only
// function keys can be part of a shortcut.
function keyName(key: string): string | null {
  if ([...key].length === 1) return key.toUpperCase();
  return FUNCTION_KEY.test(key) ? key : null;
}

/**
 * The shortcut text a key press records ("Ctrl+Alt+K"), or null when it records nothing:
 * a modifier alone, a named key other than F1 to F99, or no modifier held.
 */
export function shortcutFromKeyPress(press: KeyPress): string | null {
  if (MODIFIER_KEYS.has(press.key)) return null;
  const key = keyName(press.key);
  if (key === null) return null;
  const modifiers = [
    press.ctrlKey && 'Ctrl',
    press.altKey && 'Alt',
    press.shiftKey && 'Shift',
    press.metaKey && 'Meta',
  ].filter((name): name is string => name !== false);
  if (modifiers.length === 0) return null;
  return [...modifiers, key].join('+');
}
