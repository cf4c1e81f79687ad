// What the user made is never lost at the edges: an edit of the hosts file outside the program
// meets lines typed but not yet saved, and a restore meets groups that were switched off. What
// the page shows (the group's rows, the message naming the group, Saved or Unsaved changes) and
// what lands on disk (the group files, the manifest, the hosts file).
import assert from 'node:assert/strict';
import { appendFile, mkdir, readFile, writeFile } from 'node:fs/promises';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { nextAnswer, openPage, readJson, startSession } from '../support/devserver.mjs';
import { answered, entryLines, groupFile, row } from '../support/entry-table.mjs';
import { chooseTool, englishConfig } from '../support/page-actions.mjs';

const ADOPTED = 'Group "System" took in changes made to the hosts file outside Pelko Hosts';

const statusBar = (page) => page.locator('.app-status-bar');
const entrySwitch = (page, hostname) => row(page, hostname).getByRole('switch');

let session;
before(async () => {
  session = await startSession({
    hostsText: '127.0.0.1 localhost\n10.0.0.1 kept.test\n',
    config: ({ systemHosts }) => englishConfig(systemHosts),
  });
});
after(() => session?.stop());

test('Reload takes in a line added outside beside a typed line not yet saved, says so and leaves the save to do', async () => {
  const { page, problems, close } = await openPage(session);
  // Seeded from a file in a form of its own: its lines are the group's, so nothing is left to save.
  await statusBar(page).getByText('Saved', { exact: true }).waitFor();
  await page.getByText('Text', { exact: true }).click();
  await page.locator('.cm-line', { hasText: 'kept.test' }).waitFor();
  await page.locator('.cm-content').click();
  await page.keyboard.press('Control+End');
  const stored = nextAnswer(page, 'update_group_from_text');
  await page.keyboard.type('\n10.0.0.7 typed.test');
  assert.equal((await stored).status(), 200);
  await appendFile(session.systemHosts, '10.0.0.8 outside.test\n');

  const reload = page.locator('.app-toolbar').getByRole('button', { name: 'Reload' });
  await answered(page, 'read_hosts_file', () => reload.click());
  await page.locator('.el-message', { hasText: ADOPTED }).waitFor();
  await page.getByText('Table', { exact: true }).click();
  for (const hostname of ['kept.test', 'outside.test', 'typed.test']) {
    assert.equal(await entrySwitch(page, hostname).getAttribute('aria-checked'), 'true', hostname);
  }
  assert.deepEqual(entryLines(await groupFile(session, 'System')), [
    '127.0.0.1 localhost',
    '10.0.0.1 kept.test',
    '10.0.0.8 outside.test',
    '10.0.0.7 typed.test',
  ]);
  // The typed line is in no hosts file yet.
  await statusBar(page).getByText('Unsaved changes', { exact: true }).waitFor();
  assert.doesNotMatch(await readFile(session.systemHosts, 'utf8'), /typed\.test/);

  await answered(page, 'write_hosts_file', () => page.keyboard.press('Control+s'));
  await statusBar(page).getByText('Saved', { exact: true }).waitFor();
  const written = await readFile(session.systemHosts, 'utf8');
  for (const line of ['10.0.0.1 kept.test', '10.0.0.8 outside.test', '10.0.0.7 typed.test']) {
    assert.match(written, new RegExp(`^${line.replaceAll('.', '\\.')}$`, 'm'));
  }
  assert.deepEqual(problems, []);
  await close();
});

test('a start with a change stored but not in the hosts file shows it unsaved, and Ctrl+S writes it', async () => {
  const first = await openPage(session);
  const addButton = first.page.getByRole('main').getByRole('button', { name: 'Add', exact: true });
  await addButton.click();
  const dialog = first.page.getByRole('dialog', { name: 'Add Entry' });
  await dialog.getByPlaceholder('IP (e.g. 127.0.0.1)').fill('10.0.0.9');
  await dialog.getByPlaceholder('Hostname (e.g. example.com)').fill('not-saved.test');
  await answered(first.page, 'add_entry', () => dialog.getByRole('button', { name: 'Add' }).click());
  await first.close();

  const { page, problems, close } = await openPage(session);
  await row(page, 'not-saved.test').waitFor();
  await statusBar(page).getByText('Unsaved changes', { exact: true }).waitFor();
  await page.getByRole('button', { name: 'Save *' }).waitFor();
  await answered(page, 'write_hosts_file', () => page.keyboard.press('Control+s'));
  await statusBar(page).getByText('Saved', { exact: true }).waitFor();
  assert.match(await readFile(session.systemHosts, 'utf8'), /^10\.0\.0\.9 not-saved\.test$/m);
  assert.deepEqual(problems, []);
  await close();
});

test('a new hosts path that lacks the group\'s lines keeps them, switched off', async () => {
  const empty = join(session.systemDir, 'empty-hosts');
  await writeFile(empty, '');
  const { page, problems, close } = await openPage(session);
  await chooseTool(page, 'Tools', 'Settings');
  const dialog = page.getByRole('dialog', { name: 'Settings' });
  await dialog.getByRole('textbox', { name: 'Hosts file path' }).fill(empty);
  await answered(page, 'read_hosts_file', () => dialog.getByRole('button', { name: 'Save' }).click());
  await dialog.waitFor({ state: 'hidden' });

  await page.locator('.el-message', { hasText: ADOPTED }).waitFor();
  for (const hostname of ['kept.test', 'typed.test', 'not-saved.test']) {
    assert.equal(await entrySwitch(page, hostname).getAttribute('aria-checked'), 'false', hostname);
  }
  assert.ok(entryLines(await groupFile(session, 'System')).includes('# 10.0.0.1 kept.test'));
  assert.equal(await readFile(empty, 'utf8'), '');

  // Back on the system file, whose lines switch the entries on again.
  await chooseTool(page, 'Tools', 'Settings');
  await dialog.getByRole('textbox', { name: 'Hosts file path' }).fill(session.systemHosts);
  await answered(page, 'read_hosts_file', () => dialog.getByRole('button', { name: 'Save' }).click());
  await dialog.waitFor({ state: 'hidden' });
  await page.waitForFunction(() => document.querySelector('[role="switch"][aria-checked="false"]') === null);
  await statusBar(page).getByText('Saved', { exact: true }).waitFor();
  assert.deepEqual(problems, []);
  await close();
});

// A store of its own: the switched-on System and a switched-off Work, whose entries were in no
// hosts file and no backup.
test('a restore switches the backup\'s group on and keeps every other group with its file', async () => {
  const work = '10.1.0.1 work.test\n# 10.1.0.2 off.test';
  const restoring = await startSession({
    hostsText: '10.2.0.1 backed-up.test\n',
    config: ({ systemHosts }) => englishConfig(systemHosts, { activeGroupId: '11111111-1111-4111-8111-111111111111' }),
    async prepare({ appDir }) {
      const data = join(appDir, 'data');
      await mkdir(data, { recursive: true });
      const meta = (id, name, enabled) => ({ id, name, enabled, createdAt: '2024-01-01T00:00:00Z', updatedAt: '2024-01-01T00:00:00Z' });
      await writeFile(
        join(data, 'manifest.json'),
        JSON.stringify([
          meta('11111111-1111-4111-8111-111111111111', 'System', true),
          meta('22222222-2222-4222-8222-222222222222', 'Work', false),
        ]),
      );
      await writeFile(join(data, 'System.hosts'), '10.2.0.1 backed-up.test');
      await writeFile(join(data, 'Work.hosts'), work);
    },
  });
  try {
    const { page, problems, close } = await openPage(restoring);
    await chooseTool(page, 'Tools', 'Backup Manager');
    const drawer = page.getByRole('dialog', { name: 'Backup Manager' });
    await drawer.getByRole('button', { name: 'Create Backup' }).click();
    const item = drawer.locator('.backup-item');
    await item.waitFor();
    await writeFile(restoring.systemHosts, '10.2.0.9 changed.test\n');

    page.once('dialog', (question) => question.accept());
    const reloaded = nextAnswer(page, 'read_hosts_file');
    await item.getByRole('button', { name: 'Restore' }).click();
    assert.equal((await reloaded).status(), 200);
    await drawer.waitFor({ state: 'hidden' });

    const names = page.locator('.group-item .group-item__name');
    await names.nth(2).waitFor();
    assert.deepEqual(await names.allInnerTexts(), ['System', 'System', 'Work']);
    const manifest = await readJson(join(restoring.appDir, 'data', 'manifest.json'));
    assert.deepEqual(manifest.map((group) => [group.name, group.enabled]), [['System', true], ['System', false], ['Work', false]]);
    assert.equal(await readFile(join(restoring.appDir, 'data', 'Work.hosts'), 'utf8'), work);
    assert.equal(await readFile(join(restoring.appDir, 'data', 'System.hosts'), 'utf8'), '10.2.0.1 backed-up.test');
    assert.equal(await readFile(restoring.systemHosts, 'utf8'), '10.2.0.1 backed-up.test\n');
    await page.locator('.app-sidebar').getByText('Work', { exact: true }).click();
    await row(page, 'work.test').waitFor();
    await row(page, 'off.test').waitFor();
    await statusBar(page).getByText('Saved', { exact: true }).waitFor();
    assert.deepEqual(problems, []);
    await close();
  } finally {
    await restoring.stop();
  }
});
