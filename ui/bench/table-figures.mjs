// Figures of the entry table on a group of 100,000 entries, measured inside the page from the
// user's action until the next frame has been painted. `page` shows the app; `groupName` names
// the big group, which must be the active one (its switches work only then), and
// `otherGroupName` a group to come from. Each figure is given to `print` as one line.

// The page's policy forbids eval, so the helper is installed as a function of the page.
async function installPaintWait(page) {
  await page.evaluate(() => {
    /** Resolves after the frame that follows the current task has been painted. */
    window.benchPainted = () => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
  });
}

async function selectGroup(page, groupName) {
  return page.evaluate(
    async (groupName) => {
      const item = [...document.querySelectorAll('.app-sidebar *')].find(
        (element) => element.children.length === 0 && element.textContent === groupName,
      );
      if (!item) throw new Error(`no sidebar item ${groupName}`);
      const start = performance.now();
      item.click();
      while (!document.querySelector('tr.host-entry-row')) await new Promise(requestAnimationFrame);
      await window.benchPainted();
      return performance.now() - start;
    },
    groupName,
  );
}

/** The slowest of a run of keystrokes that type `text` into the search box, one at a time. */
async function slowestSearchKeystroke(page, text) {
  return page.evaluate(
    async (text) => {
      const input = document.querySelector('.host-table-toolbar__search input');
      let slowest = 0;
      for (let length = 1; length <= text.length; length += 1) {
        const start = performance.now();
        input.value = text.slice(0, length);
        input.dispatchEvent(new Event('input', { bubbles: true }));
        await window.benchPainted();
        slowest = Math.max(slowest, performance.now() - start);
      }
      input.value = '';
      input.dispatchEvent(new Event('input', { bubbles: true }));
      await window.benchPainted();
      return slowest;
    },
    text,
  );
}

/** Time from a click on the first row's switch until it shows the reply, less the command's round trip. */
async function toggleBeyondCommand(page) {
  return page.evaluate(async () => {
    const control = document.querySelector('tr.host-entry-row .el-switch');
    const input = control.querySelector('input');
    const before = input.getAttribute('aria-checked');
    performance.clearResourceTimings();
    const start = performance.now();
    control.click();
    while (input.getAttribute('aria-checked') === before) await new Promise(requestAnimationFrame);
    await window.benchPainted();
    const total = performance.now() - start;
    const command = performance.getEntriesByType('resource').find((entry) => entry.name.includes('/invoke/toggle_entry'));
    if (!command) throw new Error('no toggle_entry request seen');
    return total - (command.responseEnd - command.startTime);
  });
}

/** The longest frame while the table scrolls from top to bottom in `frames` even jumps. */
async function longestScrollFrame(page, frames) {
  return page.evaluate(async (frames) => {
    const box = document.querySelector('.host-table-rows');
    box.scrollTop = 0;
    await new Promise(requestAnimationFrame);
    const step = (box.scrollHeight - box.clientHeight) / frames;
    let last = performance.now();
    let longest = 0;
    for (let frame = 1; frame <= frames; frame += 1) {
      box.scrollTop = Math.round(step * frame);
      const now = await new Promise(requestAnimationFrame);
      longest = Math.max(longest, now - last);
      last = now;
    }
    return longest;
  }, frames);
}

const format = (ms) => `${ms.toFixed(1)} ms`;

/** `searchText` is typed one character at a time; it should match some of the group's entries. */
export async function measureTableFigures({ page, groupName, otherGroupName, searchText, print }) {
  await installPaintWait(page);
  await selectGroup(page, otherGroupName);
  print(`table: select the group until its first rows are drawn: ${format(await selectGroup(page, groupName))} (target <= 300 ms)`);
  print(`table: slowest search keystroke until the filtered rows are drawn: ${format(await slowestSearchKeystroke(page, searchText))} (target <= 100 ms)`);
  print(`table: toggle until the switch shows the reply, beyond the command: ${format(await toggleBeyondCommand(page))} (target <= 50 ms)`);
  print(`table: longest frame scrolling top to bottom: ${format(await longestScrollFrame(page, 300))} (target <= 50 ms)`);
}
