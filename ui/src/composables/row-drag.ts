import { clamp, ringSlot, type RowWindow, type RowWindowInput } from './row-window';

/**
 * A drag in progress in a list that draws only a window of its rows: the row taken from `from`
 * is shown at `to`, the others close up around it, and the new order is drawn by the list itself,
 * so that the rows it draws while the drag scrolls it stay its own.
 */
export interface RowDrag {
  /** Id of the dragged entry, to find it again should the list change under the drag. */
  id: string;
  from: number;
  to: number;
  /** The key the dragged row had when the drag began: the sorter holds on to its element. */
  key: number;
}

/** The index in the list of the row shown at `index`, during a drag or without one. */
export function sourceIndex(index: number, drag: RowDrag | null): number {
  if (!drag) return index;
  if (index === drag.to) return drag.from;
  const amongOthers = index < drag.to ? index : index - 1;
  return amongOthers < drag.from ? amongOthers : amongOthers + 1;
}

/**
 * The keys of the rows drawn in `window`: each row's ring slot (`ringSlot`) of its index before
 * the drag, so that the rows the dragged one passes keep their elements and only move, and the
 * dragged row keeps the key it began with. A row whose slot is taken gets a key of its own.
 */
export function drawnKeys(window: RowWindow, drag: RowDrag | null): Array<number | string> {
  const keys: Array<number | string> = [];
  const taken = new Set<number>();
  if (drag && drag.to >= window.start && drag.to < window.end) taken.add(drag.key);
  for (let index = window.start; index < window.end; index += 1) {
    if (drag && index === drag.to) {
      keys.push(drag.key);
      continue;
    }
    const source = sourceIndex(index, drag);
    const slot = ringSlot(source, window);
    if (taken.has(slot)) {
      keys.push(`entry-${source}`);
    } else {
      taken.add(slot);
      keys.push(slot);
    }
  }
  return keys;
}

/** The box as `rowWindow` sees it, its heading staying in view at the top, and the pointer. */
export interface PointerOverRows extends Omit<RowWindowInput, 'margin'> {
  /** The pointer's height in the window. */
  pointerY: number;
  /** Top of the box's visible part, in the window. */
  boxTop: number;
}

/**
 * The index in the whole list of the row in view under the pointer; a pointer over the heading or
 * beyond the box counts as over the nearest row in view, so a dragged row never leaves the view.
 */
export function rowUnderPointer({
  pointerY,
  boxTop,
  viewportHeight,
  scrollTop,
  rowsOffset,
  rowHeight,
  count,
}: PointerOverRows): number {
  const inView = clamp(pointerY - boxTop, rowsOffset, viewportHeight - 1);
  return clamp(Math.floor((inView + scrollTop - rowsOffset) / rowHeight), 0, count - 1);
}
