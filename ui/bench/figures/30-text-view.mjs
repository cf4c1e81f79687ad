// The text view of the selected group (the one that is on, 100,000 entries), measured inside the
// page from the user's action until the next frame has been painted. The save figure adds a
// comment line to the group and writes the hosts file once (Ctrl+S) to start from "saved".

import { installPaintWait } from '../paint-wait.mjs';

const UNSAVED_TEXTS = ['有未保存的更改', 'Unsaved changes'];
const SAVED_TEXTS = ['已保存', 'Saved'];
const TYPED = '# typed in the text view';

// The page's policy forbids eval, so the helpers are installed as functions of the page.
async function installHelpers(page) {
  await installPaintWait(page);
  await page.evaluate(() => {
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

/**
 * Returns once the page's start-up has ended with its update check: on a slow start the page
 * makes a second load of all groups, whose reply it may still be taking in after the first.
 */
async function startupEnded(page) {
  await page.waitForFunction(
    () => performance.getEntriesByType('resource').some((entry) => entry.name.endsWith('/invoke/check_update')),
    null,
    { polling: 100, timeout: 60000 },
  );
  await page.evaluate(() => window.benchPainted());
}

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

/** `tableLabel` and `textLabel` are the view switch's texts in the page's locale. */
export async function measure({ openStartedPage, report }, { tableLabel = '表格', textLabel = '文本' } = {}) {
  const { page, context } = await openStartedPage();
  await page.getByText(textLabel, { exact: true }).waitFor();
  await installHelpers(page);
  await startupEnded(page);
  const first = await openTextView(page, textLabel);
  report('text_view_first_open_ms', first.total, 'ms', '<= 1500, the editor code loaded on the way');
  report('text_view_editor_code_download_ms', first.download, 'ms', 'part of the first open');
  await backToTable(page, tableLabel);
  report('text_view_open_again_ms', (await openTextView(page, textLabel)).total, 'ms', '<= 1500');

  await page.keyboard.press('Control+s');
  await statusTagShows(page, SAVED_TEXTS);
  const keystrokes = await typeLine(page);
  report('text_view_keystroke_slowest_ms', Math.max(...keystrokes), 'ms', `<= 50, of ${keystrokes.length} keystrokes`);
  report('text_view_keystroke_median_ms', median(keystrokes), 'ms', '<= 50');
  const save = await saveRoundTrip(page);
  report('text_view_save_round_trip_ms', save.total - 500, 'ms', '<= 1000, after the 500 ms quiet time');
  report('text_view_save_command_ms', save.command, 'ms', 'part of the save round trip');
  await context.close();
}
