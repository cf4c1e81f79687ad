// The settings dialog against the real commands: theme and language applied and stored, another
// hosts file (whose lines the group takes in, keeping its own) and back to the system one, and a
// recorded shortcut the server cannot register.
import assert from 'node:assert/strict';
import { readFile, writeFile } from 'node:fs/promises';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { nextAnswer, openPage, readJson, startSession } from '../support/devserver.mjs';
import { entryLines, groupFile } from '../support/entry-table.mjs';
import { chooseTool, englishConfig, scriptsLoaded } from '../support/page-actions.mjs';

const OTHER_HOSTS = '10.0.0.1 one.test\n10.0.0.2 two.test\n10.0.0.3 three.test\n';

let session;
const storedConfig = () => readJson(join(session.appDir, 'config.json'));

before(async () => {
  session = await startSession({ config: ({ systemHosts }) => englishConfig(systemHosts) });
});
after(() => session?.stop());

async function openSettings(page, tools = 'Tools', item = 'Settings') {
  await chooseTool(page, tools, item);
  const dialog = page.getByRole('dialog', { name: item });
  await dialog.waitFor();
  return dialog;
}

const isDark = (page) => page.evaluate(() => document.documentElement.classList.contains('dark'));

test('theme and language take effect on Save and are stored; Close drops the changes', async () => {
  const { page, problems, close } = await openPage(session);
  // The dialog's code is loaded when it first opens, not with the page.
  const settingsCode = async () => (await scriptsLoaded(page)).filter((name) => name.startsWith('SettingsModal-'));
  assert.deepEqual(await settingsCode(), []);
  let dialog = await openSettings(page);
  assert.equal((await settingsCode()).length, 1);
  await dialog.getByText('Dark', { exact: true }).click();
  await dialog.getByRole('button', { name: 'Close' }).click();
  await dialog.waitFor({ state: 'hidden' });
  assert.equal(await isDark(page), false);

  dialog = await openSettings(page);
  assert.equal(await dialog.getByRole('radio', { name: 'Dark' }).isChecked(), false);
  await dialog.getByText('Dark', { exact: true }).click();
  await dialog.getByText('中文', { exact: true }).click();
  await dialog.getByRole('button', { name: 'Save' }).click();
  await dialog.waitFor({ state: 'hidden' });
  assert.equal(await isDark(page), true);
  await page.getByRole('button', { name: '工具', exact: true }).waitFor();
  const stored = await storedConfig();
  assert.equal(stored.theme, 'dark');
  assert.equal(stored.locale, 'zh-CN');
  assert.equal(stored.activeGroupId.length, 36, 'the active group stays');

  dialog = await openSettings(page, '工具', '设置');
  await dialog.getByText('浅色', { exact: true }).click();
  await dialog.getByText('English', { exact: true }).click();
  await dialog.getByRole('button', { name: '保存' }).click();
  await page.getByRole('button', { name: 'Tools', exact: true }).waitFor();
  assert.equal(await isDark(page), false);
  assert.deepEqual({ ...(await storedConfig()), activeGroupId: stored.activeGroupId }, { ...stored, theme: 'light', locale: 'en-US' });
  assert.deepEqual(problems, []);
  await close();
});

test('another hosts path takes its entries in beside the group\'s; Restore system hosts goes back and stays open', async () => {
  const otherHosts = join(session.systemDir, 'other-hosts');
  await writeFile(otherHosts, OTHER_HOSTS);
  const { page, problems, close } = await openPage(session);
  const systemCount = page.locator('.group-item', { hasText: 'System' }).locator('.group-item__count');
  await systemCount.filter({ hasText: /^1$/ }).waitFor();

  let dialog = await openSettings(page);
  const path = dialog.getByRole('textbox', { name: 'Hosts file path' });
  await path.fill(otherHosts);
  // Enter in the one-line field neither sends the form (which would reload the page) nor saves.
  await page.evaluate(() => (window.sameDocument = true));
  await path.press('Enter');
  assert.equal(await page.evaluate(() => window.sameDocument), true);
  assert.equal(await dialog.isVisible(), true);
  assert.equal((await storedConfig()).hostsPath, session.systemHosts);
  const reloaded = nextAnswer(page, 'read_hosts_file');
  await dialog.getByRole('button', { name: 'Save' }).click();
  assert.equal((await reloaded).status(), 200);
  await dialog.waitFor({ state: 'hidden' });
  // The group keeps its own entry, switched off, for the new file lacks it.
  await systemCount.filter({ hasText: /^4$/ }).waitFor();
  await page.locator('.el-message', { hasText: 'Group "System" took in changes made to the hosts file outside Pelko Hosts' }).waitFor();
  assert.equal((await storedConfig()).hostsPath, otherHosts);
  assert.equal(await readFile(otherHosts, 'utf8'), OTHER_HOSTS);

  dialog = await openSettings(page);
  assert.equal(await path.inputValue(), otherHosts);
  await dialog.getByRole('button', { name: 'Restore system hosts' }).click();
  await page.locator('.el-message', { hasText: 'Switched to system hosts and reloaded' }).waitFor();
  assert.equal(await path.inputValue(), session.systemHosts);
  assert.equal((await storedConfig()).hostsPath, session.systemHosts);
  await systemCount.filter({ hasText: /^4$/ }).waitFor();
  assert.equal(await dialog.isVisible(), true);
  // Back on the system file, its line is on again and the other file's lines (taken in ahead of
  // it, in that file's order) are off.
  assert.deepEqual(entryLines(await groupFile(session, 'System')), [
    '# 10.0.0.1 one.test',
    '# 10.0.0.2 two.test',
    '# 10.0.0.3 three.test',
    '127.0.0.1 localhost',
  ]);
  assert.deepEqual(problems, []);
  await close();
});

test('a recorded shortcut that cannot be registered shows the failure and saves nothing', async () => {
  const before = await storedConfig();
  const { page, problems, rejections, close } = await openPage(session);
  const dialog = await openSettings(page);
  const field = dialog.getByRole('button', { name: 'Toggle window' });
  await field.click();
  await field.getByText('Press a key combination').waitFor();
  await page.keyboard.press('Alt+KeyK');
  assert.equal(await field.innerText(), 'Alt\nK');
  // While the field has focus it takes the keys: a key without modifier records nothing and
  // Escape does not close the dialog. Only Tab moves on, and Shift+Tab comes back.
  for (const key of ['KeyJ', 'Escape']) await page.keyboard.press(key);
  assert.equal(await dialog.isVisible(), true);
  const hasFocus = () => field.evaluate((element) => element === document.activeElement);
  assert.equal(await hasFocus(), true);
  await page.keyboard.press('Tab');
  assert.equal(await hasFocus(), false);
  await page.keyboard.press('Shift+Tab');
  assert.equal(await hasFocus(), true);
  await page.keyboard.press('Shift+Digit1');
  assert.equal(await field.innerText(), 'Shift\n!');

  const refused = nextAnswer(page, 'update_global_shortcut');
  await dialog.getByRole('button', { name: 'Save' }).click();
  assert.equal((await refused).status(), 400);
  await page.locator('.el-message', { hasText: 'Failed to register shortcut' }).waitFor();
  assert.equal(await dialog.isVisible(), true);
  assert.deepEqual(await storedConfig(), before);
  // Besides the start-up update check, which has no service here, only the registration failed.
  const refusals = rejections.filter((rejection) => rejection.command !== 'check_update');
  assert.deepEqual(refusals.map((rejection) => rejection.command), ['update_global_shortcut']);

  await dialog.getByRole('button', { name: 'Clear' }).click();
  await field.getByText('Not set').waitFor();
  assert.deepEqual(problems, []);
  await close();
});
