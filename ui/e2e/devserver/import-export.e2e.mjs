// The import/export dialog against the real commands: the import's trim rule, fields that
// survive cancelling, the imported group on disk; the export of a group and its copy button.
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { commandOf, nextAnswer, nextReply, openPage, startSession } from '../support/devserver.mjs';
import { englishConfig } from '../support/page-actions.mjs';

const PASTED = '  10.1.1.1 api.test # gateway\n# 10.1.1.2 old.test\n10.1.1.3 web.test\n\n';

let session;

before(async () => {
  session = await startSession({ config: ({ systemHosts }) => englishConfig(systemHosts) });
});
after(() => session?.stop());

async function openImport(page) {
  await page.locator('.app-sidebar').getByRole('button', { name: 'Import', exact: true }).click();
  const dialog = page.getByRole('dialog', { name: 'Import Entries' });
  await dialog.waitFor();
  return dialog;
}

test('import: blanks do nothing, cancelling keeps the fields, a success makes the group file', async () => {
  const { page, problems, close } = await openPage(session);
  const sent = [];
  page.on('request', (request) => commandOf(request) === 'import_from_text' && sent.push(request.postDataJSON()));
  let dialog = await openImport(page);
  const name = dialog.getByRole('textbox', { name: 'Import to group' });
  const text = dialog.getByRole('textbox', { name: 'Paste hosts content' });
  // The group name has the caret as the dialog opens; Enter there sends nothing and does not
  // send the form either, which would reload the page.
  await page.evaluate(() => (window.sameDocument = true));
  await page.keyboard.type('   ');
  await page.keyboard.press('Enter');
  assert.equal(await page.evaluate(() => window.sameDocument), true);
  assert.equal(await name.inputValue(), '   ');
  await text.fill(PASTED);
  await dialog.getByRole('button', { name: 'Import', exact: true }).click();
  assert.equal(await dialog.isVisible(), true);
  assert.deepEqual(sent, []);

  await dialog.getByRole('button', { name: 'Cancel' }).click();
  await dialog.waitFor({ state: 'hidden' });
  dialog = await openImport(page);
  assert.equal(await text.inputValue(), PASTED);

  await name.fill('  Imported  ');
  const imported = nextAnswer(page, 'import_from_text');
  await dialog.getByRole('button', { name: 'Import', exact: true }).click();
  assert.equal((await imported).status(), 200);
  await dialog.waitFor({ state: 'hidden' });
  assert.deepEqual(sent, [{ text: PASTED.trim(), groupName: 'Imported' }]);
  await page.locator('.group-item--selected', { hasText: 'Imported' }).waitFor();
  const stored = await readFile(join(session.appDir, 'data', 'Imported.hosts'), 'utf8');
  assert.match(stored, /10\.1\.1\.1\s+api\.test/);
  assert.match(stored, /10\.1\.1\.3\s+web\.test/);

  dialog = await openImport(page);
  assert.equal(await name.inputValue(), '');
  assert.equal(await text.inputValue(), '');
  assert.deepEqual(problems, []);
  await close();
});

test('export shows the selected group as text and Copy puts it on the clipboard', async () => {
  const { page, problems, close } = await openPage(session);
  await page.context().grantPermissions(['clipboard-read', 'clipboard-write'], { origin: session.origin });
  await page.locator('.group-item', { hasText: 'Imported' }).click();
  const exported = nextReply(page, 'export_group');
  await page.getByRole('button', { name: 'Export', exact: true }).click();
  const dialog = page.getByRole('dialog', { name: 'Export Entries' });
  const { reply } = await exported;
  assert.match(reply, /api\.test/);
  const area = dialog.getByRole('textbox', { name: 'Export Entries' });
  await page.waitForFunction((element) => element.value.length > 0, await area.elementHandle());
  assert.equal(await area.inputValue(), reply);
  assert.equal(await dialog.getByRole('button', { name: 'Import' }).count(), 0);

  await dialog.getByRole('button', { name: 'Copy' }).click();
  await dialog.getByRole('button', { name: 'Copied' }).waitFor();
  assert.equal(await page.evaluate(() => navigator.clipboard.readText()), reply);
  await dialog.getByRole('button', { name: 'Copy' }).waitFor({ timeout: 5000 });

  // Another group's export: the previous text stays, under the loading overlay, until it arrives.
  await page.keyboard.press('Escape');
  await dialog.waitFor({ state: 'hidden' });
  await page.locator('.group-item', { hasText: 'System' }).click();
  let release;
  const held = new Promise((resolve) => (release = resolve));
  await page.route('**/invoke/export_group', async (route) => {
    await held;
    await route.continue();
  });
  await page.getByRole('button', { name: 'Export', exact: true }).click();
  await dialog.locator('.el-loading-mask').waitFor();
  assert.equal(await area.inputValue(), reply);
  const systemExported = nextReply(page, 'export_group');
  release();
  const { reply: systemText } = await systemExported;
  assert.match(systemText, /localhost/);
  await dialog.locator('.el-loading-mask').waitFor({ state: 'hidden' });
  assert.equal(await area.inputValue(), systemText);
  assert.deepEqual(problems, []);
  await close();
});
