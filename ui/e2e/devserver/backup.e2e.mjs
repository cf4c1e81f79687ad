// The backup drawer against the real commands: an empty folder, create, restore behind the
// browser's yes/no question (declined, then accepted), delete, and what lands on disk.
import assert from 'node:assert/strict';
import { mkdir, readdir, readFile, rm, writeFile } from 'node:fs/promises';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { commandOf, nextAnswer, openPage, startSession } from '../support/devserver.mjs';
import { chooseTool, englishConfig } from '../support/page-actions.mjs';

// 1536 bytes, so the list reads 1.5 KB.
const HOSTS_TEXT = `127.0.0.1 localhost\n# ${'x'.repeat(1536 - 23)}\n`;
const CHANGED_TEXT = '127.0.0.1 localhost\n10.6.6.6 changed.test\n';

let session;
const backupFiles = async () => (await readdir(join(session.appDir, 'backups')).catch(() => [])).sort();

before(async () => {
  session = await startSession({ hostsText: HOSTS_TEXT, config: ({ systemHosts }) => englishConfig(systemHosts) });
});
after(() => session?.stop());

async function openDrawer(page) {
  await chooseTool(page, 'Tools', 'Backup Manager');
  const drawer = page.getByRole('dialog', { name: 'Backup Manager' });
  await drawer.waitFor();
  return drawer;
}

/** Answers the page's next yes/no question and resolves with its text. */
function answerQuestion(page, accept) {
  return new Promise((resolve) => {
    page.once('dialog', async (dialog) => {
      await (accept ? dialog.accept() : dialog.dismiss());
      resolve(dialog.message());
    });
  });
}

function commandsSent(page) {
  const sent = [];
  page.on('request', (request) => {
    const command = commandOf(request);
    if (command !== null) sent.push(command);
  });
  return sent;
}

test('create lists the backup; restore asks first, writes it back, reloads and closes', async () => {
  const { page, problems, close } = await openPage(session);
  const drawer = await openDrawer(page);
  await drawer.getByText('No backups').waitFor();

  await drawer.getByRole('button', { name: 'Create Backup' }).click();
  const item = drawer.locator('.backup-item');
  await item.waitFor();
  const [backup] = await backupFiles();
  assert.match(backup, /^hosts_\d{8}_\d{6}\.bak$/);
  assert.equal(await item.locator('.backup-item__name').innerText(), backup);
  assert.match(await item.locator('.backup-item__modified').innerText(), /^\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}$/);
  await item.getByText('1.5 KB', { exact: true }).waitFor();

  await writeFile(session.systemHosts, CHANGED_TEXT);
  const sent = commandsSent(page);
  const declined = answerQuestion(page, false);
  await item.getByRole('button', { name: 'Restore' }).click();
  assert.equal(await declined, 'Restore this backup? Current hosts file will be overwritten.');
  assert.deepEqual(sent, []);
  assert.equal(await readFile(session.systemHosts, 'utf8'), CHANGED_TEXT);

  const accepted = answerQuestion(page, true);
  const reloaded = nextAnswer(page, 'read_hosts_file');
  await item.getByRole('button', { name: 'Restore' }).click();
  await accepted;
  assert.equal((await reloaded).status(), 200);
  await drawer.waitFor({ state: 'hidden' });
  assert.deepEqual(sent, ['restore_backup', 'read_hosts_file']);
  assert.equal(await readFile(session.systemHosts, 'utf8'), HOSTS_TEXT);
  await page.getByText('Saved', { exact: true }).waitFor();
  assert.deepEqual(problems, []);
  await close();
});

test('delete asks first and removes the file from the list and the folder', async () => {
  const { page, problems, close } = await openPage(session);
  const drawer = await openDrawer(page);
  const item = drawer.locator('.backup-item');
  await item.waitFor();
  assert.equal((await backupFiles()).length, 1);

  const sent = commandsSent(page);
  const declined = answerQuestion(page, false);
  await item.getByRole('button', { name: 'Delete' }).click();
  assert.equal(await declined, 'Delete this backup?');
  assert.deepEqual(sent, []);

  const accepted = answerQuestion(page, true);
  await item.getByRole('button', { name: 'Delete' }).click();
  await accepted;
  await drawer.getByText('No backups').waitFor();
  assert.deepEqual(sent, ['delete_backup', 'list_backups']);
  assert.deepEqual(await backupFiles(), []);
  assert.deepEqual(problems, []);
  await close();
});

test('restoring an empty backup leaves the group that the reload brings selected', async () => {
  const backups = join(session.appDir, 'backups');
  await mkdir(backups, { recursive: true });
  const empty = join(backups, 'hosts_20240101_000000.bak');
  await writeFile(empty, '');
  const { page, problems, close } = await openPage(session);
  await page.getByRole('heading', { name: 'System' }).waitFor();
  const drawer = await openDrawer(page);

  const accepted = answerQuestion(page, true);
  const reloaded = nextAnswer(page, 'read_hosts_file');
  await drawer.locator('.backup-item', { hasText: 'hosts_20240101_000000.bak' }).getByRole('button', { name: 'Restore' }).click();
  await accepted;
  assert.equal((await reloaded).status(), 200);
  await drawer.waitFor({ state: 'hidden' });
  assert.equal(await readFile(session.systemHosts, 'utf8'), '');

  await page.getByRole('heading', { name: 'System' }).waitFor();
  assert.equal(await page.locator('.group-item--selected .group-item__name').textContent(), 'System');
  assert.equal(await page.getByText('Select a group from the sidebar').count(), 0);
  await page.getByText('No entries in this group').waitFor();
  assert.deepEqual(problems, []);
  await close();
  await rm(empty);
});
