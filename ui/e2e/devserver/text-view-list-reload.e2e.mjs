// The open text view and a reload of the whole list: an outside edit of the hosts file that the
// reload takes into the active group is shown, and the next keystroke keeps it in the group.
import assert from 'node:assert/strict';
import { readFile, writeFile } from 'node:fs/promises';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { commandOf, nextAnswer, openPage, startSession } from '../support/devserver.mjs';

const HOSTS_TEXT = '# @group Work\n10.0.0.1 work.test\n# @end\n';
const EDITED_OUTSIDE = '# @group Work\n10.0.0.1 work.test\n10.0.0.5 outside.test\n# @end\n';

let session;
before(async () => {
  session = await startSession({ hostsText: HOSTS_TEXT });
});
after(async () => {
  await session?.stop();
});

test('Ctrl+R in the text view shows what the reload took in, and the next keystroke keeps it', async () => {
  const { page, problems, close } = await openPage(session);
  await page.getByText('文本', { exact: true }).click();
  await page.locator('.cm-line', { hasText: 'work.test' }).waitFor();
  const textLoads = [];
  page.on('request', (request) => {
    if (commandOf(request) === 'get_group_text') textLoads.push(request);
  });

  await writeFile(session.systemHosts, EDITED_OUTSIDE);
  await page.locator('.cm-content').click();
  const reloaded = nextAnswer(page, 'read_hosts_file');
  await page.keyboard.press('Control+r');
  assert.equal((await reloaded).status(), 200);
  await page.locator('.cm-line', { hasText: 'outside.test' }).waitFor();
  assert.equal(textLoads.length, 1);

  // The keys go on reaching the editor: it keeps the focus while it is locked for the load.
  assert.equal(await page.evaluate(() => document.activeElement?.classList.contains('cm-content')), true);
  await page.keyboard.press('Control+End');
  const saved = nextAnswer(page, 'update_group_from_text');
  await page.keyboard.type('\n10.0.0.9 typed.test');
  assert.equal((await saved).status(), 200);
  const groupFile = await readFile(join(session.appDir, 'data', 'Work.hosts'), 'utf8');
  assert.equal(groupFile, '10.0.0.1 work.test\n10.0.0.5 outside.test\n10.0.0.9 typed.test');
  // The save's reply changes the group under its id and loads nothing again.
  await page.waitForTimeout(700);
  assert.equal(textLoads.length, 1);
  assert.deepEqual(problems, []);
  await close();
});
