/** The slice [start, end) of a list that a scrolling box draws. */
export interface RowWindow {
  start: number;
  end: number;
}

export interface RowWindowInput {
  /** Scroll offset of the box. */
  scrollTop: number;
  /** Height of the box's visible part. */
  viewportHeight: number;
  /** Distance from the top of the scrolled content to the first row (the heading). */
  rowsOffset: number;
  rowHeight: number;
  count: number;
  /** Rows drawn beyond each edge of the view, so that scrolling never shows a gap. */
  margin: number;
}

export function clamp(value: number, low: number, high: number): number {
  return Math.min(Math.max(value, low), high);
}

/** The rows in view plus the margin on both sides. */
export function rowWindow({ scrollTop, viewportHeight, rowsOffset, rowHeight, count, margin }: RowWindowInput): RowWindow {
  const top = scrollTop - rowsOffset;
  const start = clamp(Math.floor(top / rowHeight) - margin, 0, count);
  const end = clamp(Math.ceil((top + viewportHeight) / rowHeight) + margin, start, count);
  return { start, end };
}

/**
 * The key of the drawn row that shows the row at `index` of the list: a slot of a ring as long as
 * the window. A row keeps its key while it stays in view, and a key that scrolls out is taken by a
 * row that scrolls in, so drawn rows are reused instead of made anew.
 */
export function ringSlot(index: number, window: RowWindow): number {
  return index % (window.end - window.start);
}
