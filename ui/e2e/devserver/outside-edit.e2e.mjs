// Another program edits the hosts file while the page is open: the next save first keeps that
// text as a backup, which the save's message names and the backup drawer lists, then writes the
// store's text; the save after it has nothing to keep.
import assert from 'node:assert/strict';
import { appendFile, readFile } from 'node:fs/promises';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { nextReply, openPage, startSession } from '../support/devserver.mjs';
import { chooseTool, englishConfig } from '../support/page-actions.mjs';

const HOSTS_TEXT = '127.0.0.1 localhost\n10.0.0.1 work.test\n';
const OUTSIDE_LINE = '10.9.9.9 outside.test\n';

let session;
before(async () => {
  session = await startSession({ hostsText: HOSTS_TEXT, config: ({ systemHosts }) => englishConfig(systemHosts) });
});
after(() => session?.stop());

test('a save after an outside edit keeps that text as a named backup, then writes the store', async () => {
  const { page, problems, close } = await openPage(session);
  await page.locator('tr.host-entry-row', { hasText: 'work.test' }).waitFor();
  await appendFile(session.systemHosts, OUTSIDE_LINE);

  let saved = nextReply(page, 'write_hosts_file');
  await page.keyboard.press('Control+s');
  const { status, reply } = await saved;
  assert.equal(status, 200);
  const backup = reply.outsideEditBackup;
  assert.match(backup, /^hosts_\d{8}_\d{6}\.bak$/);
  await page
    .locator('.el-message--warning', {
      hasText: `Hosts file saved. Another program had changed it; its text was kept as the backup ${backup}`,
    })
    .waitFor();
  assert.equal(await readFile(join(session.appDir, 'backups', backup), 'utf8'), HOSTS_TEXT + OUTSIDE_LINE);
  const written = await readFile(session.systemHosts, 'utf8');
  assert.match(written, /^# Managed by Pelko Hosts/);
  assert.match(written, /^10\.0\.0\.1 work\.test$/m);
  assert.doesNotMatch(written, /outside\.test/);

  await chooseTool(page, 'Tools', 'Backup Manager');
  const drawer = page.getByRole('dialog', { name: 'Backup Manager' });
  await drawer.locator('.backup-item__name', { hasText: backup }).waitFor();
  assert.equal(await drawer.locator('.backup-item').count(), 1);
  await page.keyboard.press('Escape');
  await drawer.waitFor({ state: 'hidden' });

  // Written by the program since, the file is its own again.
  saved = nextReply(page, 'write_hosts_file');
  await page.keyboard.press('Control+s');
  assert.deepEqual(await saved, { status: 200, reply: null });
  await page.locator('.el-message--success', { hasText: 'Hosts file saved' }).waitFor();
  assert.deepEqual(problems, []);
  await close();
});
