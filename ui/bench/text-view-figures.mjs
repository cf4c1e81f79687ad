// Figures of the text view on a group of 100,000 entries, measured inside the page from the
// user's action until the next frame has been painted. `page` shows the app in table view and
// `groupName` names the big group. Each figure is given to `print` as one line. The save figure
// adds a comment line to the group and writes the hosts file once (Ctrl+S) to start from "saved".

const UNSAVED_TEXTS = ['有未保存的更改', 'Unsaved changes'];
const SAVED_TEXTS = ['已保存', 'Saved'];
const TYPED = '# typed in the text view';

// The page's policy forbids eval, so the helpers are installed as functions of the page.
async function installHelpers(page) {
  await page.evaluate(() => {
    /** Resolves after the frame that follows the current task has been painted. */
    window.benchPainted = () => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
    window.benchUntil = async (condition) => {
      while (!condition()) await new Promise(requestAnimationFrame);
      await window.benchPainted();
    };
    window.benchSwitchTo = (label) => {
      const option = [...document.querySelectorAll('.el-radio-button__inner')].find((element) => element.textContent === label);
      if (!option) throw new Error(`no view option ${label}`);
      option.click();
    };
    // Each keystroke until the frame after it has been painted, and the time of the last one.
    window.benchKeystrokes = [];
    document.addEventListener('keydown', (event) => {
      const start = event.timeStamp;
      window.benchLastKeyAt = start;
      requestAnimationFrame(() => setTimeout(() => window.benchKeystrokes.push(performance.now() - start), 0));
    }, true);
  });
}

async function selectGroup(page, groupName) {
  await page.evaluate((groupName) => {
    const item = [...document.querySelectorAll('.app-sidebar *')].find(
      (element) => element.children.length === 0 && element.textContent === groupName,
    );
    if (!item) throw new Error(`no sidebar item ${groupName}`);
    item.click();
  }, groupName);
}

/** From a click on "Text" until the group's text is on screen; also the longest script download in that time. */
async function openTextView(page, textLabel) {
  return page.evaluate(async (textLabel) => {
    const start = performance.now();
    window.benchSwitchTo(textLabel);
    await window.benchUntil(() => {
      const lines = document.querySelectorAll('.cm-content .cm-line');
      return lines.length > 1 || (lines.length === 1 && lines[0].textContent !== '');
    });
    const total = performance.now() - start;
    const downloads = performance.getEntriesByType('resource')
      .filter((entry) => entry.startTime >= start && entry.name.endsWith('.js'))
      .map((entry) => entry.responseEnd - entry.startTime);
    return { total, download: Math.max(0, ...downloads) };
  }, textLabel);
}

async function backToTable(page, tableLabel) {
  await page.evaluate(async (tableLabel) => {
    window.benchSwitchTo(tableLabel);
    await window.benchUntil(() => !document.querySelector('.cm-editor'));
  }, tableLabel);
}

async function statusTagShows(page, texts) {
  await page.waitForFunction(
    (texts) => [...document.querySelectorAll('.el-tag')].some((tag) => texts.includes(tag.textContent.trim())),
    texts,
    { polling: 'raf', timeout: 60000 },
  );
}

/** Types `TYPED` on a new last line, one key at a time as a person would: each keystroke's time until painted. */
async function typeLine(page) {
  await page.locator('.cm-content').click();
  await page.keyboard.press('Control+End');
  await page.evaluate(async () => {
    await window.benchPainted();
    window.benchKeystrokes = [];
  });
  for (const [index, key] of ['Enter', ...TYPED].entries()) {
    await page.keyboard.press(key);
    await page.evaluate(async (count) => {
      while (window.benchKeystrokes.length < count) await new Promise(requestAnimationFrame);
    }, index + 1);
  }
  return page.evaluate(() => window.benchKeystrokes);
}

/** From the last keystroke until the store holds the saved group and the status bar shows it. */
async function saveRoundTrip(page) {
  return page.evaluate(async (unsavedTexts) => {
    await window.benchUntil(() =>
      [...document.querySelectorAll('.el-tag')].some((tag) => unsavedTexts.includes(tag.textContent.trim())));
    const total = performance.now() - window.benchLastKeyAt;
    const command = performance.getEntriesByType('resource').findLast((entry) => entry.name.includes('/invoke/update_group_from_text'));
    if (!command) throw new Error('no update_group_from_text request seen');
    return { total, command: command.responseEnd - command.startTime };
  }, UNSAVED_TEXTS);
}

const format = (ms) => `${ms.toFixed(1)} ms`;
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

/** `tableLabel` and `textLabel` are the view switch's texts in the page's locale. */
export async function measureTextViewFigures({ page, groupName, print, tableLabel = '表格', textLabel = '文本' }) {
  await installHelpers(page);
  await selectGroup(page, groupName);
  const first = await openTextView(page, textLabel);
  print(`text view: first open until the text is shown: ${format(first.total)}, of which the editor code's download ${format(first.download)} (target <= 1500 ms)`);
  await backToTable(page, tableLabel);
  print(`text view: open again until the text is shown: ${format((await openTextView(page, textLabel)).total)} (target <= 1500 ms)`);

  await page.keyboard.press('Control+s');
  await statusTagShows(page, SAVED_TEXTS);
  const keystrokes = await typeLine(page);
  print(`text view: slowest of ${keystrokes.length} keystrokes until painted: ${format(Math.max(...keystrokes))}, median ${format(median(keystrokes))} (target <= 50 ms)`);
  const save = await saveRoundTrip(page);
  print(`text view: save round trip, from the end of the 500 ms quiet time until the saved group is shown: ${format(save.total - 500)}, of which the command ${format(save.command)} (target <= 1000 ms)`);
  await backToTable(page, tableLabel);
}
