import { describe, expect, it } from 'vitest';
import { isContextMenuKey, listKeyTarget } from '../list-keys';

describe('listKeyTarget', () => {
  it.each([
    ['ArrowDown', 1, 2],
    ['ArrowDown', 3, 3],
    ['ArrowUp', 1, 0],
    ['ArrowUp', 0, 0],
    ['Home', 2, 0],
    ['End', 0, 3],
    ['ArrowLeft', 1, null],
    ['Enter', 1, null],
  ])('%s from item %i of four goes to %s', (key, current, expected) => {
    expect(listKeyTarget(key, current, 4)).toBe(expected);
  });

  it('goes nowhere in an empty list', () => {
    expect(listKeyTarget('ArrowDown', 0, 0)).toBeNull();
    expect(listKeyTarget('End', 0, 0)).toBeNull();
  });
});

describe('isContextMenuKey', () => {
  it.each([
    [{ key: 'ContextMenu', shiftKey: false }, true],
    [{ key: 'F10', shiftKey: true }, true],
    [{ key: 'F10', shiftKey: false }, false],
    [{ key: 'Enter', shiftKey: true }, false],
  ])('%o: %s', (event, expected) => {
    expect(isContextMenuKey(event)).toBe(expected);
  });
});
