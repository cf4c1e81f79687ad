// The entry table against the real development server: every change lands in the group's file,
// searching hides and marks, texts are never markup, and a blocklist-sized group scrolls.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { bigGroupHostname, bigGroupText, BIG_GROUP_ENTRIES } from '../support/big-group.mjs';
import { startSession } from '../support/devserver.mjs';
import { answered, entryLines, groupFile, openGroup, row, rowInEditing } from '../support/entry-table.mjs';

const HOSTS_TEXT = [
  '127.0.0.1 localhost',
  '# @group Dev',
  '10.0.0.1 api.dev.test # api server',
  '10.0.0.2 db.dev.test # <b>bold</b> & co',
  '10.0.0.3 web.dev.test',
  '# @end',
  bigGroupText('Blocklist'),
  '# @group Mixed',
  // The second half is off: rows that scroll from one half into the other change their look.
  ...Array.from({ length: 200 }, (_, index) => `${index >= 100 ? '# ' : ''}10.1.0.${index} ${mixedHostname(index)}`),
  '# @end',
].join('\n');

function mixedHostname(index) {
  return `mixed-${index}.test`;
}

let session;
before(async () => {
  session = await startSession({ hostsText: HOSTS_TEXT });
  // The texts below are the English ones.
  const command = async (name, args = {}) => {
    const headers = { 'Content-Type': 'application/json', 'X-Bridge-Token': session.token };
    const response = await fetch(`${session.origin}/invoke/${name}`, { method: 'POST', headers, body: JSON.stringify(args) });
    assert.equal(response.status, 200);
    return response.json();
  };
  await command('save_config', { config: { ...(await command('get_config')), locale: 'en-US' } });
});
after(() => session?.stop());

test('adding, editing, switching and deleting entries land in the group file', async () => {
  const { page, problems, close } = await openGroup(session, 'Dev');

  const addButton = page.getByRole('main').getByRole('button', { name: 'Add', exact: true });
  await addButton.click();
  const dialog = page.getByRole('dialog', { name: 'Add Entry' });
  await dialog.getByPlaceholder('IP (e.g. 127.0.0.1)').fill('  10.0.0.9 ');
  await dialog.getByPlaceholder('Hostname (e.g. example.com)').fill(' new.dev.test ');
  await dialog.getByPlaceholder('Comment (optional)').fill(' fresh ');
  await answered(page, 'add_entry', () => dialog.getByRole('button', { name: 'Add' }).click());
  await dialog.waitFor({ state: 'hidden' });
  await row(page, 'new.dev.test').waitFor();
  assert.equal(entryLines(await groupFile(session, 'Dev')).at(-1), '10.0.0.9 new.dev.test # fresh');

  // Enter with an empty host name sends nothing and keeps the dialog; the button closes it.
  await addButton.click();
  await dialog.getByPlaceholder('IP (e.g. 127.0.0.1)').fill('10.0.0.10');
  await dialog.getByPlaceholder('IP (e.g. 127.0.0.1)').press('Enter');
  assert.ok(await dialog.isVisible());
  await dialog.getByRole('button', { name: 'Add' }).click();
  await dialog.waitFor({ state: 'hidden' });

  const api = row(page, 'api.dev.test');
  await api.hover();
  await api.getByRole('button', { name: 'Edit' }).click();
  await rowInEditing(page).getByPlaceholder('Hostname').fill('api2.dev.test');
  await answered(page, 'update_entry', () => rowInEditing(page).getByPlaceholder('Hostname').press('Enter'));
  await row(page, 'api2.dev.test').waitFor();
  assert.ok(entryLines(await groupFile(session, 'Dev')).includes('10.0.0.1 api2.dev.test # api server'));

  // Escape ends an edit without sending it; the delete below shows it never reached the file.
  await row(page, 'api2.dev.test').hover();
  await row(page, 'api2.dev.test').getByRole('button', { name: 'Edit' }).click();
  await rowInEditing(page).getByPlaceholder('Hostname').fill('escaped.dev.test');
  await rowInEditing(page).getByPlaceholder('Hostname').press('Escape');
  await rowInEditing(page).waitFor({ state: 'detached' });

  // Saving with an empty IP ends the edit and changes nothing.
  const web = row(page, 'web.dev.test');
  await web.hover();
  await web.getByRole('button', { name: 'Edit' }).click();
  await rowInEditing(page).getByPlaceholder('IP', { exact: true }).fill('  ');
  await rowInEditing(page).getByRole('button', { name: 'Save' }).click();
  await rowInEditing(page).waitFor({ state: 'detached' });
  assert.equal(await web.locator('td').nth(2).textContent(), '10.0.0.3');

  // Dev is not the active group: its switches are disabled until it is switched on.
  assert.ok(await web.getByRole('switch').isDisabled());
  await answered(page, 'activate_group', () =>
    page.locator('.group-item', { hasText: 'Dev' }).locator('.el-radio').click(),
  );
  // The switch's own input is hidden; the user clicks what the kit draws for it.
  await answered(page, 'toggle_entry', () => web.locator('.el-switch').click());
  await web.locator('[role="switch"][aria-checked="false"]').waitFor({ state: 'attached' });
  assert.ok(entryLines(await groupFile(session, 'Dev')).includes('# 10.0.0.3 web.dev.test'));

  await web.hover();
  await answered(page, 'delete_entry', () => web.getByRole('button', { name: 'Del' }).click());
  await web.waitFor({ state: 'detached' });
  const afterDelete = await groupFile(session, 'Dev');
  assert.ok(!afterDelete.includes('web.dev.test'));
  assert.ok(!afterDelete.includes('escaped.dev.test'));
  assert.ok(!afterDelete.includes('10.0.0.10'), 'the confirm with an empty host name added an entry');

  assert.deepEqual(problems, []);
  await close();
});

test('rows show the entries that scroll into them at once; an entry that is switched fades', async () => {
  const { page, problems, close } = await openGroup(session, 'Mixed');
  await row(page, mixedHostname(0)).waitFor();
  const box = page.locator('.host-table-rows');
  const fadesOver = () =>
    page.waitForFunction(() => document.querySelector('.host-table-rows').getAnimations({ subtree: true }).length === 0);

  // Switching the group on fades every row: the scrolling starts once that is over.
  await answered(page, 'activate_group', () => page.locator('.group-item', { hasText: 'Mixed' }).locator('.el-radio').click());
  await row(page, mixedHostname(0)).locator('[role="switch"]:not([disabled])').waitFor({ state: 'attached' });
  await fadesOver();

  // Steps of a few rows and jumps past the drawn ones, within a half and across, each in a frame of its own.
  const fadingWhileScrolled = await box.evaluate(async (element) => {
    const fading = [];
    for (const rows of [3, 90, 97, 150]) {
      element.scrollTop = rows * 37;
      await new Promise(requestAnimationFrame);
      await new Promise(requestAnimationFrame);
      fading.push(...element.getAnimations({ subtree: true }).map((fade) => fade.transitionProperty));
    }
    return fading;
  });
  assert.deepEqual(fadingWhileScrolled, []);

  const switched = row(page, mixedHostname(152));
  const fadingWhenSwitched = await switched.evaluate(async (element) => {
    const input = element.querySelector('[role="switch"]');
    const before = input.getAttribute('aria-checked');
    element.querySelector('.el-switch').click();
    while (input.getAttribute('aria-checked') === before) await new Promise(requestAnimationFrame);
    return element.getAnimations({ subtree: true }).map((fade) => fade.transitionProperty);
  });
  assert.ok(fadingWhenSwitched.includes('opacity') && fadingWhenSwitched.includes('left'), fadingWhenSwitched.join());
  assert.deepEqual(problems, []);
  await close();
});

test('a search hides the other rows, marks the matches and never turns texts into markup', async () => {
  const { page, problems, close } = await openGroup(session, 'Dev');
  const db = row(page, 'db.dev.test');
  const comment = db.locator('td').nth(4);
  assert.equal(await comment.textContent(), '<b>bold</b> & co');
  assert.equal(await comment.locator('b').count(), 0);

  const search = page.getByPlaceholder('Search...');
  await search.fill('DB.');
  await row(page, 'new.dev.test').waitFor({ state: 'detached' });
  assert.deepEqual(await page.locator('tr.host-entry-row td:nth-child(4)').allTextContents(), ['db.dev.test']);
  assert.deepEqual(await db.locator('mark.highlight').allTextContents(), ['db.']);
  assert.equal(await db.locator('.drag-handle').count(), 1);

  // Searching for a piece of an escape sequence leaves the text as it is.
  await search.fill('amp');
  await page.getByText('No matching entries').waitFor();
  await search.fill('<b>');
  assert.equal(await comment.textContent(), '<b>bold</b> & co');
  assert.deepEqual(await comment.locator('mark.highlight').allTextContents(), ['<b>']);

  await search.fill('');
  await row(page, 'new.dev.test').waitFor();
  assert.deepEqual(problems, []);
  await close();
});

test('a group of 100,000 entries scrolls to its last entry', async () => {
  const { page, problems, close } = await openGroup(session, 'Blocklist');
  await page.getByText(`${BIG_GROUP_ENTRIES} entries`).waitFor();
  await row(page, bigGroupHostname(0)).waitFor();
  // Only the rows in view are drawn.
  assert.ok((await page.locator('tr.host-entry-row').count()) < 100);

  await page.locator('.host-table-rows').evaluate((box) => box.scrollTo(0, box.scrollHeight));
  const lastRow = row(page, bigGroupHostname(BIG_GROUP_ENTRIES - 1));
  await lastRow.waitFor();
  assert.ok(await lastRow.isVisible());
  const box = await page.locator('.host-table-rows').boundingBox();
  const shown = await lastRow.boundingBox();
  assert.ok(shown.y + shown.height <= box.y + box.height + 1, JSON.stringify({ box, shown }));

  // Search works over the whole list, not the rows drawn.
  await page.getByPlaceholder('Search...').fill(bigGroupHostname(BIG_GROUP_ENTRIES - 2));
  await row(page, bigGroupHostname(BIG_GROUP_ENTRIES - 2)).waitFor();
  assert.equal(await page.locator('tr.host-entry-row').count(), 1);
  assert.deepEqual(problems, []);
  await close();
});

test('view mode and search text carry over to another group; the text view stands in for the table', async () => {
  const { page, problems, close } = await openGroup(session, 'Dev');
  const search = page.getByPlaceholder('Search...');
  await search.fill('dev');
  await page.locator('.group-item', { hasText: 'System' }).click();
  await page.getByRole('heading', { name: 'System' }).waitFor();
  await page.getByText('No matching entries').waitFor();
  assert.equal(await search.inputValue(), 'dev');

  await page.getByText('Text', { exact: true }).click();
  await page.locator('.cm-content', { hasText: 'localhost' }).waitFor();
  assert.equal(await page.locator('.host-table-rows').count(), 0);
  assert.equal(await search.count(), 0);
  await page.locator('.group-item', { hasText: 'Dev' }).click();
  await page.locator('.cm-content', { hasText: 'db.dev.test' }).waitFor();

  await page.getByText('Table', { exact: true }).click();
  await row(page, 'db.dev.test').waitFor();
  assert.equal(await search.inputValue(), 'dev');
  assert.deepEqual(problems, []);
  await close();
});
