import { describe, expect, it } from 'vitest';
import { ringSlot, rowWindow } from '../row-window';

describe('rowWindow', () => {
  const box = { viewportHeight: 100, rowsOffset: 30, rowHeight: 10, count: 1000, margin: 2 };

  it.each([
    ['at the top, with the heading in view', 0, { start: 0, end: 9 }],
    ['scrolled into the list', 530, { start: 48, end: 62 }],
    ['between two row edges', 535, { start: 48, end: 63 }],
    ['at the bottom', 9930, { start: 988, end: 1000 }],
    ['past the bottom, as a shrinking list leaves it', 50000, { start: 1000, end: 1000 }],
  ])('%s', (_case, scrollTop, expected) => {
    expect(rowWindow({ ...box, scrollTop })).toEqual(expected);
  });

  it('draws nothing for an empty list', () => {
    expect(rowWindow({ ...box, count: 0, scrollTop: 0 })).toEqual({ start: 0, end: 0 });
  });
});

describe('ringSlot', () => {
  const slots = (window: { start: number; end: number }) =>
    Array.from({ length: window.end - window.start }, (_, offset) => ringSlot(window.start + offset, window));

  it.each([
    ['at the top', { start: 0, end: 7 }],
    ['further on', { start: 12, end: 19 }],
    ['cut short at the end of the list', { start: 95, end: 100 }],
  ])('gives every drawn row of a window %s its own slot', (_case, window) => {
    expect(new Set(slots(window)).size).toBe(window.end - window.start);
  });

  it('keeps the slots of the rows that stay in view when the window moves', () => {
    const before = { start: 12, end: 19 };
    const after = { start: 15, end: 22 };
    for (let index = after.start; index < before.end; index += 1) {
      expect(ringSlot(index, after)).toBe(ringSlot(index, before));
    }
  });
});
