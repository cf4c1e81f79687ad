import { describe, expect, it } from 'vitest';
import { moveItem } from '../list-move';
import { drawnKeys, rowUnderPointer, sourceIndex, type RowDrag } from '../row-drag';
import { ringSlot, type RowWindow } from '../row-window';

const drag = (from: number, to: number, window: RowWindow): RowDrag => ({
  id: 'dragged',
  from,
  to,
  key: ringSlot(from, window),
});
const shown = (count: number, current: RowDrag | null) =>
  Array.from({ length: count }, (_, index) => sourceIndex(index, current));

describe('sourceIndex', () => {
  const window = { start: 0, end: 8 };

  it.each([
    ['no drag', null, [0, 1, 2, 3, 4, 5, 6, 7]],
    ['a drag that has not moved yet', drag(3, 3, window), [0, 1, 2, 3, 4, 5, 6, 7]],
    ['a row dragged down', drag(2, 5, window), [0, 1, 3, 4, 5, 2, 6, 7]],
    ['a row dragged up', drag(5, 1, window), [0, 5, 1, 2, 3, 4, 6, 7]],
    ['the last row dragged to the top', drag(7, 0, window), [7, 0, 1, 2, 3, 4, 5, 6]],
  ])('shows the list as a drop would leave it: %s', (_case, current, expected) => {
    expect(shown(8, current)).toEqual(expected);
    if (current) expect(shown(8, current)).toEqual(moveItem(shown(8, null), current.from, current.to));
  });
});

describe('drawnKeys', () => {
  const unique = (keys: Array<number | string>) => new Set(keys).size === keys.length;

  it('gives every row its key from before the drag as the drag begins', () => {
    const window = { start: 40, end: 55 };
    expect(drawnKeys(window, drag(47, 47, window))).toEqual(drawnKeys(window, null));
  });

  it('keeps the keys of the rows the dragged one passes, and its own', () => {
    const window = { start: 40, end: 55 };
    const keyOf = (keys: Array<number | string>, current: RowDrag, source: number) =>
      keys[shown(60, current).indexOf(source) - window.start];
    const before = drag(42, 42, window);
    const after = { ...before, to: 50 };
    const [keysBefore, keysAfter] = [drawnKeys(window, before), drawnKeys(window, after)];
    for (let source = 40; source < 55; source += 1) {
      expect(keyOf(keysAfter, after, source)).toBe(keyOf(keysBefore, before, source));
    }
  });

  it.each([
    ['scrolled far past where it began', { start: 200, end: 215 }, 9, 207],
    ['in a window of another length than the one it began in', { start: 30, end: 44 }, 32, 40],
    ['at the top of the window', { start: 200, end: 215 }, 3, 200],
    ['at the bottom of the window', { start: 200, end: 215 }, 400, 214],
  ])('never gives two drawn rows one key: dragged row %s', (_case, window, from, to) => {
    const current = { ...drag(from, to, { start: 0, end: 15 }) };
    const keys = drawnKeys(window, current);
    expect(keys).toHaveLength(window.end - window.start);
    expect(unique(keys)).toBe(true);
    expect(keys[to - window.start]).toBe(current.key);
  });
});

describe('rowUnderPointer', () => {
  // A box 400 px high at 100 px in the window, a 30 px heading and rows of 37 px.
  const box = { boxTop: 100, viewportHeight: 400, rowsOffset: 30, rowHeight: 37, count: 300 };

  it.each([
    ['on the first row, not scrolled', 131, 0, 0],
    ['on the third row, not scrolled', 100 + 30 + 2 * 37 + 5, 0, 2],
    ['at the bottom edge, not scrolled', 499, 0, 9],
    ['on the heading of a scrolled list: the first row in view', 110, 37 * 20 + 10, 20],
    ['in the middle of a scrolled list', 100 + 30 + 37 * 5 + 1, 37 * 20, 25],
    ['at the bottom edge of a scrolled list', 499, 37 * 20, 29],
    ['below the box while the list is scrolled: the last row in view', 900, 37 * 20, 29],
    ['above the window altogether', -50, 37 * 100, 100],
    ['at the bottom edge of a list scrolled to its end', 499, 37 * 300 + 30 - 400, 299],
  ])('%s', (_case, pointerY, scrollTop, expected) => {
    expect(rowUnderPointer({ ...box, pointerY, scrollTop })).toBe(expected);
  });

  it('stays on the last row below a short list', () => {
    expect(rowUnderPointer({ ...box, count: 3, pointerY: 450, scrollTop: 0 })).toBe(2);
  });
});
