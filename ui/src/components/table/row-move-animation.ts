// The slide of the rows that a dragged row passes, drawn by the table since it moves them itself.
const MOVE_MS = 150;
const ROWS = '.host-entry-row[data-entry-id]:not(.sortable-fallback)';

interface RowPosition {
  entryId: string;
  top: number;
}

function topIn(body: HTMLElement, row: HTMLElement): number {
  return row.getBoundingClientRect().top - body.getBoundingClientRect().top;
}

/** Where each drawn row of `body` is seen, a slide in progress included, and which entry it shows. */
export function rowPositions(body: HTMLElement): Map<HTMLElement, RowPosition> {
  const positions = new Map<HTMLElement, RowPosition>();
  for (const row of body.querySelectorAll<HTMLElement>(ROWS)) {
    positions.set(row, { entryId: row.dataset.entryId ?? '', top: topIn(body, row) });
  }
  return positions;
}

/**
 * Slides each row that still shows the same entry from where it was seen to its place now. A row
 * given another entry (the table reuses rows as it scrolls) appears in place.
 */
export function animateRowMoves(body: HTMLElement, before: Map<HTMLElement, RowPosition>): void {
  for (const row of body.querySelectorAll<HTMLElement>(ROWS)) {
    const was = before.get(row);
    if (!was || was.entryId !== row.dataset.entryId) continue;
    for (const slide of row.getAnimations()) slide.cancel();
    const offset = was.top - topIn(body, row);
    if (offset === 0) continue;
    row.animate([{ transform: `translateY(${offset}px)` }, { transform: 'none' }], { duration: MOVE_MS, easing: 'ease' });
  }
}
