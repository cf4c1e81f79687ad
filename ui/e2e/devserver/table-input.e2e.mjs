// What the user types and drags in the entry table, against the real development server: the Add
// Entry dialog takes keys at once and adds once on Enter, an edit lasts as long as its row is shown,
// Ctrl+S stores an edit left open before it writes the hosts file, and what a drop leaves on screen
// is what the group's file holds, also when the drag scrolled.
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { isDeepStrictEqual } from 'node:util';
import { after, before, test } from 'node:test';
import { nextAnswer, startSession } from '../support/devserver.mjs';
import { englishConfig } from '../support/page-actions.mjs';
import { answered, entryLines, groupFile, openGroup, row, rowInEditing } from '../support/entry-table.mjs';

const HOSTS_TEXT = [
  '127.0.0.1 localhost',
  '10.0.0.9 system.test',
  '# @group Dev',
  '10.0.0.1 api.dev.test',
  '10.0.0.2 db.dev.test',
  '10.0.0.3 web.dev.test',
  '# @end',
  '# @group Long',
  ...Array.from({ length: 300 }, (_, index) => `10.3.${Math.floor(index / 250)}.${index % 250} ${longHostname(index)}`),
  '# @end',
  '',
].join('\n');

function longHostname(index) {
  return `long-${index}.test`;
}

let session;
before(async () => {
  session = await startSession({ hostsText: HOSTS_TEXT, config: ({ systemHosts }) => englishConfig(systemHosts) });
});
after(() => session?.stop());

test('the Add Entry dialog takes typing at once; Enter adds the entry once and leaves the dialog closed', async () => {
  const { page, problems, close } = await openGroup(session, 'Dev');
  const addButton = page.getByRole('main').getByRole('button', { name: 'Add', exact: true });
  const dialog = page.getByRole('dialog', { name: 'Add Entry' });
  // The first opening loads the dialog's code; the second finds it loaded.
  for (const hostname of ['enter-1.dev.test', 'enter-2.dev.test']) {
    await addButton.click();
    await dialog.waitFor();
    await page.keyboard.type('10.0.0.40');
    await page.keyboard.press('Tab');
    await page.keyboard.type(hostname);
    await answered(page, 'add_entry', () => page.keyboard.press('Enter'));
    await dialog.waitFor({ state: 'hidden' });
    await row(page, hostname).waitFor();
  }
  const added = entryLines(await groupFile(session, 'Dev')).filter((line) => line.includes('enter-'));
  assert.deepEqual(added, ['10.0.0.40 enter-1.dev.test', '10.0.0.40 enter-2.dev.test']);
  assert.equal(await dialog.isVisible(), false);
  assert.deepEqual(problems, []);
  await close();
});

test('an inline edit lasts while a search shows its row and ends when a search hides it', async () => {
  const { page, problems, close } = await openGroup(session, 'Dev');
  const search = page.getByPlaceholder('Search...');
  await search.fill('dev');
  const db = row(page, 'db.dev.test');
  await db.hover();
  await db.getByRole('button', { name: 'Edit' }).click();
  await rowInEditing(page).getByPlaceholder('Hostname').fill('draft.dev.test');

  await search.fill('dev.');
  assert.equal(await rowInEditing(page).getByPlaceholder('Hostname').inputValue(), 'draft.dev.test');
  await search.fill('api');
  await rowInEditing(page).waitFor({ state: 'detached' });
  await search.fill('dev');
  await db.waitFor();
  assert.equal(await rowInEditing(page).count(), 0);
  assert.ok(entryLines(await groupFile(session, 'Dev')).includes('10.0.0.2 db.dev.test'));
  assert.deepEqual(problems, []);
  await close();
});

test('Ctrl+S with an inline edit open stores the edit as Enter would, then writes it into the hosts file', async () => {
  const { page, problems, close } = await openGroup(session, 'System');
  const edited = row(page, 'system.test');
  await edited.hover();
  await edited.getByRole('button', { name: 'Edit' }).click();
  await rowInEditing(page).getByPlaceholder('Hostname').fill(' edited.system.test ');
  const updated = nextAnswer(page, 'update_entry');
  await answered(page, 'write_hosts_file', () => page.keyboard.press('Control+s'));
  assert.equal((await updated).status(), 200);

  assert.match(await readFile(session.systemHosts, 'utf8'), /^10\.0\.0\.9 edited\.system\.test$/m);
  assert.ok(entryLines(await groupFile(session, 'System')).includes('10.0.0.9 edited.system.test'));
  await row(page, 'edited.system.test').waitFor();
  assert.equal(await rowInEditing(page).count(), 0);
  await page.getByText('Saved', { exact: true }).waitFor();
  assert.deepEqual(problems, []);
  await close();
});

test('dragging a row by its handle stores the whole new order', async () => {
  const { page, problems, close } = await openGroup(session, 'Dev');
  const before = entryLines(await groupFile(session, 'Dev'));
  const first = row(page, before[0].split(' ')[1]);
  const last = row(page, before.at(-1).split(' ')[1]);

  const reorder = nextAnswer(page, 'reorder_entries');
  const handle = await last.locator('.drag-handle').boundingBox();
  const target = await first.boundingBox();
  await page.mouse.move(handle.x + handle.width / 2, handle.y + handle.height / 2);
  await page.mouse.down();
  for (let step = 1; step <= 10; step += 1) {
    await page.mouse.move(handle.x + handle.width / 2, handle.y + ((target.y + 4 - handle.y) * step) / 10);
  }
  await page.waitForTimeout(100); // the sorter needs the pointer to rest before the drop
  await page.mouse.up();
  const sent = JSON.parse((await reorder).request().postData());
  assert.equal(sent.entryIds.length, before.length);

  const expected = [before.at(-1), ...before.slice(0, -1)];
  assert.deepEqual(entryLines(await groupFile(session, 'Dev')), expected);
  const shown = await page.locator('tr.host-entry-row td:nth-child(4)').allTextContents();
  assert.deepEqual(shown, expected.map((line) => line.replace(/^# /, '').split(' ')[1]));
  assert.deepEqual(problems, []);
  await close();
});

test('a drag that scrolls the list draws the rows under the pointer and stores the row where it was let go', async () => {
  const { page, problems, close } = await openGroup(session, 'Long');
  const first = row(page, longHostname(0));
  await first.hover();
  const handle = await first.locator('.drag-handle').boundingBox();
  const area = await page.locator('.host-table-rows').boundingBox();
  const x = handle.x + handle.width / 2;
  /** The entry drawn under the pointer at `y`, and whether it is the dragged row's placeholder. */
  const drawnAt = (y) =>
    page.evaluate(([x, y]) => {
      const under = document.elementFromPoint(x, y)?.closest('tr.host-entry-row');
      return under ? { hostname: under.cells[3].textContent, placeholder: under.matches('.host-entry-row--placeholder') } : null;
    }, [x, y]);
  /** Waits for `wanted` under the pointer at `y`: while the list scrolls, the drawing may be a frame behind. */
  const drawnSoonAt = async (y, wanted) => {
    let seen = await drawnAt(y);
    for (const until = Date.now() + 5000; !isDeepStrictEqual(seen, wanted) && Date.now() < until; ) {
      await page.waitForTimeout(50);
      seen = await drawnAt(y);
    }
    assert.deepEqual(seen, wanted);
  };
  const moveTo = async (fromY, toY) => {
    for (let step = 1; step <= 10; step += 1) await page.mouse.move(x, fromY + ((toY - fromY) * step) / 10);
  };

  await page.mouse.move(x, handle.y + handle.height / 2);
  await page.mouse.down();
  // At the bottom edge the sorter scrolls the list while the pointer waits there.
  const edgeY = area.y + area.height - 5;
  await moveTo(handle.y + handle.height / 2, edgeY);
  // The sorter starts scrolling on a move that it hears once the drag has begun: the pointer
  // stirs at the edge until the list has scrolled.
  const scrolled = () => page.evaluate(() => document.querySelector('.host-table-rows').scrollTop > 37 * 25);
  for (let stir = 0; !(await scrolled()); stir += 1) {
    assert.ok(stir < 200, 'the list never scrolled');
    await page.mouse.move(x, edgeY - (stir % 2));
    await page.waitForTimeout(100);
  }
  await drawnSoonAt(edgeY, { hostname: longHostname(0), placeholder: true });
  const dropY = area.y + area.height / 2;
  await moveTo(edgeY, dropY);
  await page.waitForTimeout(200); // the sorter needs the pointer to rest before the drop
  // The rows it passed slide into place, and the list may still be scrolling a step.
  await drawnSoonAt(dropY, { hostname: longHostname(0), placeholder: true });
  const reorder = answered(page, 'reorder_entries', () => page.mouse.up());
  await reorder;

  // The row stays where the pointer left it, and the rows on screen are the stored order.
  assert.deepEqual(await drawnAt(dropY), { hostname: longHostname(0), placeholder: false });
  const stored = entryLines(await groupFile(session, 'Long')).map((line) => line.split(' ')[1]);
  assert.equal(stored.length, 300);
  const shown = await page.locator('tr.host-entry-row td:nth-child(4)').allTextContents();
  const firstShown = stored.indexOf(shown[0]);
  assert.deepEqual(shown, stored.slice(firstShown, firstShown + shown.length));
  const droppedAt = stored.indexOf(longHostname(0));
  assert.ok(droppedAt > 25, `stored at ${droppedAt}`);
  assert.deepEqual(stored.filter((name) => name !== longHostname(0)), Array.from({ length: 299 }, (_, index) => longHostname(index + 1)));
  assert.deepEqual(problems, []);
  await close();
});
