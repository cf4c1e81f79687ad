// The window's frame against the real development server: saving with Ctrl+S, a failing
// command in the status bar, the theme and the locale from the configuration, and a page that
// keeps nothing in browser storage.
import assert from 'node:assert/strict';
import { mkdir, readFile, rmdir } from 'node:fs/promises';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { nextAnswer, openPage, startSession } from '../support/devserver.mjs';

const HOSTS_TEXT = '127.0.0.1 localhost\n# @group Dev\n10.0.0.1 dev.test\n# @end\n';

let session;
before(async () => {
  session = await startSession({ hostsText: HOSTS_TEXT });
});
after(() => session?.stop());

/** Calls a command the way the page does, for set-up that no view of this area offers. */
async function command(name, args = {}) {
  const response = await fetch(`${session.origin}/invoke/${name}`, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json', 'X-Bridge-Token': session.token },
    body: JSON.stringify(args),
  });
  assert.equal(response.status, 200, await response.clone().text());
  return response.json();
}

function scenario(name, body) {
  test(name, async () => {
    const opened = await openPage(session);
    try {
      await opened.page.locator('.group-item').first().waitFor();
      await body(opened.page, opened);
      assert.deepEqual(opened.problems, []);
      const stored = await opened.page.evaluate(async () => ({
        local: localStorage.length,
        session: sessionStorage.length,
        databases: (await indexedDB.databases()).length,
      }));
      assert.deepEqual(stored, { local: 0, session: 0, databases: 0 });
    } finally {
      await opened.close();
    }
  });
}

const statusBar = (page) => page.locator('.app-status-bar');

scenario('draws the whole frame', async (page) => {
  await page.locator('.app-header__title', { hasText: '佩柯Hosts v1.2.0' }).waitFor();
  for (const [selector, height] of [['.app-header', 40], ['.app-toolbar', 36], ['.app-status-bar', 28]]) {
    assert.equal((await page.locator(selector).boundingBox()).height, height, selector);
  }
  const sidebar = await page.locator('.app-sidebar').boundingBox();
  const main = await page.locator('.app-main').boundingBox();
  assert.equal(sidebar.width, 220);
  assert.equal(main.x, 220);
  assert.equal(main.width, 780);
  assert.equal(sidebar.height + 40 + 36 + 28, 680);
  await page.getByRole('button', { name: '重新加载' }).waitFor();
  // The hosts file also holds Dev's line, which the list renders only while Dev is on: a save
  // would change the file.
  assert.equal(await page.getByRole('button', { name: '保存 *', exact: true }).isDisabled(), false);
  await statusBar(page).getByText('有未保存的更改').waitFor();
});

scenario('Ctrl+S writes the hosts file, also while nothing is unsaved, and says so', async (page) => {
  for (const round of ['unsaved', 'saved']) {
    const saved = nextAnswer(page, 'write_hosts_file');
    await page.keyboard.press('Control+s');
    assert.equal((await saved).status(), 200, round);
    await page.locator('.el-message--success', { hasText: 'hosts 文件已保存' }).first().waitFor();
    await statusBar(page).getByText('已保存').waitFor();
    assert.equal(await page.getByRole('button', { name: '保存', exact: true }).isDisabled(), true);
  }
  const written = await readFile(session.systemHosts, 'utf8');
  assert.notEqual(written, HOSTS_TEXT);
  assert.match(written, /127\.0\.0\.1\s+localhost/);
  assert.doesNotMatch(written, /dev\.test/);
});

scenario('a failing command shows its error in the status bar until a click clears it', async (page) => {
  // A folder where the group's file belongs makes every write of the group store fail.
  const blocker = join(session.appDir, 'data', 'Blocked.hosts');
  await mkdir(blocker);
  let text;
  try {
    await page.locator('.app-sidebar__header').getByRole('button', { name: '+' }).click();
    const dialog = page.getByRole('dialog', { name: '新建分组' });
    await dialog.getByPlaceholder('分组名称...').fill('Blocked');
    const refused = nextAnswer(page, 'add_group');
    await dialog.getByRole('button', { name: '新增' }).click();
    const answer = await refused;
    assert.equal(answer.status(), 400);
    text = await answer.json();
  } finally {
    await rmdir(blocker);
  }
  assert.match(text, /^Failed to write hosts file: /);

  const error = statusBar(page).getByText(`错误: ${text}`, { exact: true });
  await error.waitFor();
  await error.click();
  await error.waitFor({ state: 'detached' });
  await statusBar(page).getByText(/条记录已启用/).waitFor();
});

scenario('follows the system colour scheme while the theme is "system"', async (page) => {
  const dark = () => page.evaluate(() => document.documentElement.classList.contains('dark'));
  await page.emulateMedia({ colorScheme: 'light' });
  assert.equal(await dark(), false);
  await page.emulateMedia({ colorScheme: 'dark' });
  await page.waitForFunction(() => document.documentElement.classList.contains('dark'));
  await page.emulateMedia({ colorScheme: 'light' });
  await page.waitForFunction(() => !document.documentElement.classList.contains('dark'));
});

test('a saved dark theme and en-US locale take effect on the next start', async () => {
  const config = await command('get_config');
  await command('save_config', { config: { ...config, theme: 'dark', locale: 'en-US' } });
  const opened = await openPage(session);
  try {
    const { page } = opened;
    await opened.page.emulateMedia({ colorScheme: 'light' });
    await page.getByRole('button', { name: 'Reload' }).waitFor();
    await page.getByRole('button', { name: 'Tools' }).waitFor();
    await page.locator('.app-sidebar__title', { hasText: 'Groups' }).waitFor();
    await statusBar(page).getByText(/^\d+ \/ \d+ entries active$/).waitFor();
    await statusBar(page).getByText('Saved').waitFor();
    assert.equal(await page.evaluate(() => document.documentElement.classList.contains('dark')), true);
    assert.equal(await page.locator('html').getAttribute('lang'), 'zh-CN');
    assert.deepEqual(opened.problems, []);
  } finally {
    await opened.close();
    await command('save_config', { config });
  }
});
