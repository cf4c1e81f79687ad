// The entry table on the group that is on (100,000 entries), measured inside the page from the
// user's action until the next frame has been painted: selecting the group, each keystroke of a
// search, one switch of an entry (beyond the command's own round trip) and the longest frame while
// scrolling from top to bottom.

import { installPaintWait } from '../paint-wait.mjs';

const SCROLL_JUMPS = 300;
// Even, so every entry ends as it began (see the start-up figures).
const TOGGLES = 6;

/** Comes from another group, then selects the group that was selected at start. */
function timeGroupSelection(page) {
  return page.evaluate(async () => {
    const items = [...document.querySelectorAll('.group-item')];
    const big = items.find((item) => item.classList.contains('group-item--selected'));
    const other = items.find((item) => item !== big);
    if (!big || !other) throw new Error('the bench needs a selected group and another one');
    const bigName = big.querySelector('.group-item__name').textContent;
    const shownName = () => document.querySelector('.host-table-toolbar__name')?.textContent;
    other.click();
    await window.benchUntil(() => shownName() !== bigName);
    const start = performance.now();
    big.click();
    await window.benchUntil(() => shownName() === bigName && document.querySelector('tr.host-entry-row'));
    return performance.now() - start;
  });
}

/** Types the first row's host name into the search box one character at a time; each keystroke's time. */
function timeSearchKeystrokes(page) {
  return page.evaluate(async () => {
    const text = document.querySelector('tr.host-entry-row td:nth-child(4)').textContent;
    const input = document.querySelector('.host-table-toolbar__search input');
    const type = (value) => {
      input.value = value;
      input.dispatchEvent(new Event('input', { bubbles: true }));
    };
    const marked = () => document.querySelector('tr.host-entry-row mark.highlight')?.textContent;
    const times = [];
    for (let length = 1; length <= text.length; length += 1) {
      const typed = text.slice(0, length);
      const start = performance.now();
      type(typed);
      await window.benchUntil(() => marked()?.toLowerCase() === typed.toLowerCase());
      times.push(performance.now() - start);
    }
    type('');
    await window.benchUntil(() => !document.querySelector('tr.host-entry-row mark.highlight'));
    return times;
  });
}

/** A click on the first row's switch until it shows the reply, less the command's round trip. */
function timeToggle(page) {
  return page.evaluate(async () => {
    const control = document.querySelector('tr.host-entry-row .el-switch');
    const input = control.querySelector('input');
    const before = input.getAttribute('aria-checked');
    performance.clearResourceTimings();
    const start = performance.now();
    control.click();
    await window.benchUntil(() => input.getAttribute('aria-checked') !== before);
    const total = performance.now() - start;
    const command = performance.getEntriesByType('resource').find((entry) => entry.name.includes('/invoke/toggle_entry'));
    if (!command) throw new Error('no toggle_entry request was seen');
    return { beyond: total - (command.responseEnd - command.startTime), total };
  });
}

/** The longest frame while the table jumps from top to bottom in even steps, one per frame. */
function longestScrollFrame(page, jumps) {
  return page.evaluate(async (jumps) => {
    const box = document.querySelector('.host-table-rows');
    box.scrollTop = 0;
    await window.benchPainted();
    const step = (box.scrollHeight - box.clientHeight) / jumps;
    let last = await new Promise(requestAnimationFrame);
    let longest = 0;
    for (let jump = 1; jump <= jumps; jump += 1) {
      box.scrollTop = Math.round(step * jump);
      const now = await new Promise(requestAnimationFrame);
      longest = Math.max(longest, now - last);
      last = now;
    }
    await window.benchPainted();
    const lastRow = [...box.querySelectorAll('tr.host-entry-row')].at(-1);
    if (!lastRow || lastRow.getBoundingClientRect().bottom > box.getBoundingClientRect().bottom + 1) {
      throw new Error('the last row is not in view after scrolling to the bottom');
    }
    return longest;
  }, jumps);
}

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

export async function measure({ openStartedPage, report }) {
  const { page, context } = await openStartedPage();
  await page.locator('tr.host-entry-row').first().waitFor();
  await installPaintWait(page);

  // Selecting needs another group to come from.
  if ((await page.locator('.group-item').count()) > 1) {
    report('table_select_group_ms', await timeGroupSelection(page), 'ms', '<= 300, until the first rows are drawn');
  } else {
    console.log('table_select_group_ms: not measured, the store has one group');
  }

  const keystrokes = await timeSearchKeystrokes(page);
  report('table_search_keystroke_slowest_ms', Math.max(...keystrokes), 'ms', `<= 100, of ${keystrokes.length} keystrokes`);
  report('table_search_keystroke_median_ms', median(keystrokes), 'ms', '<= 100');

  const toggles = [];
  for (let toggle = 0; toggle < TOGGLES; toggle += 1) toggles.push(await timeToggle(page));
  report('table_toggle_beyond_command_slowest_ms', Math.max(...toggles.map((t) => t.beyond)), 'ms', `<= 50, of ${TOGGLES} toggles`);
  report('table_toggle_total_median_ms', median(toggles.map((t) => t.total)), 'ms', 'the command included');

  report('table_scroll_longest_frame_ms', await longestScrollFrame(page, SCROLL_JUMPS), 'ms', `<= 50, top to bottom in ${SCROLL_JUMPS} jumps`);
  await context.close();
}
