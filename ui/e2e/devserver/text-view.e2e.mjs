// The text view against the real development server: what it saves lands in the group's file
// 500 ms after the last change, goes to the group that was being edited, and gives way to
// Reload; no undo and no key pressed while a text loads changes a group; a save or an activation
// right after a keystroke writes what was typed; its colours follow the theme of the moment it
// was opened.
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { commandOf, nextAnswer, openPage, startSession } from '../support/devserver.mjs';
import { chooseTool } from '../support/page-actions.mjs';

const HOSTS_TEXT = [
  '127.0.0.1 localhost',
  '# @group Empty',
  '# @end',
  '# @group Alpha',
  '10.0.0.1 alpha.test # first',
  '# @end',
  '# @group Beta',
  '10.0.0.2 beta.test # second',
  '# @end',
  // Far longer than the screen: its end is drawn only once scrolled to.
  '# @group Long',
  ...Array.from({ length: 3000 }, (_, index) => `10.3.${index >> 8}.${index & 255} long-${index}.test`),
  '# @end',
  '# @group Dev',
  '10.0.0.1 dev.test # api',
  '# 10.0.0.2 off.test',
  '10.0.0.3 lt.test',
  '# @end',
  '',
].join('\n');

let session;
before(async () => {
  session = await startSession({ hostsText: HOSTS_TEXT });
});
after(async () => {
  await session?.stop();
});

const groupFile = (name) => readFile(join(session.appDir, 'data', `${name}.hosts`), 'utf8');

const TEXT_VIEW_COMMANDS = ['get_group_text', 'update_group_from_text', 'save_config'];

/** The text view's commands (and the settings save) from now on, in order, with their arguments. */
function recordCommands(page) {
  const calls = [];
  page.on('request', (request) => {
    const command = commandOf(request);
    if (TEXT_VIEW_COMMANDS.includes(command)) calls.push({ command, args: request.postDataJSON(), at: Date.now() });
  });
  return calls;
}

async function waitForCall(calls, command, count = 1) {
  await assert.doesNotReject(async () => {
    while (calls.filter((call) => call.command === command).length < count) await new Promise((r) => setTimeout(r, 20));
  });
  return calls.filter((call) => call.command === command)[count - 1];
}

const saveCount = (calls) => calls.filter((call) => call.command === 'update_group_from_text').length;

async function openTextView(page, groupName) {
  await page.locator('.app-sidebar').getByText(groupName, { exact: true }).click();
  await page.getByText('文本', { exact: true }).click();
  await page.locator('.cm-editor').waitFor();
}

const editorText = (page) => page.locator('.cm-content').evaluate((content) =>
  [...content.querySelectorAll('.cm-line')].map((line) => line.textContent).join('\n'));

// The page's own paste path in one task with `then`, so that what follows happens well within
// the 500 ms that the save waits.
function pasteThen(page, text, then) {
  return page.locator('.cm-content').evaluate((content, { text, then }) => {
    const data = new DataTransfer();
    data.setData('text/plain', text);
    content.dispatchEvent(new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true }));
    if (then.groupName) {
      const item = [...document.querySelectorAll('.app-sidebar *')].find(
        (element) => element.children.length === 0 && element.textContent === then.groupName,
      );
      item.click();
    }
    if (then.reload) content.closest('.hosts-text-editor').querySelector('button').click();
  }, { text, then });
}

/** Opens the text view of a group whose text shows `hostname`, with the cursor at its end. */
async function editAtEnd(groupName, hostname) {
  const opened = await openPage(session);
  await openTextView(opened.page, groupName);
  await opened.page.locator('.cm-line', { hasText: hostname }).waitFor();
  const calls = recordCommands(opened.page);
  await opened.page.locator('.cm-content').click();
  await opened.page.keyboard.press('Control+End');
  return { ...opened, calls };
}

test('a paste into an empty group is saved into its file 500 ms later, by the editor loaded then', async () => {
  const { page, problems, close } = await openPage(session);
  const scripts = () => page.evaluate(() => performance.getEntriesByType('resource')
    .filter((entry) => entry.name.endsWith('.js')).map((entry) => entry.name));
  const scriptsAtStart = await scripts();
  assert.equal(await page.locator('.cm-editor').count(), 0);

  const calls = recordCommands(page);
  await openTextView(page, 'Empty');
  assert.ok((await scripts()).length > scriptsAtStart.length, 'the editor was loaded with the start bundle');
  await waitForCall(calls, 'get_group_text');
  assert.equal(await editorText(page), '');

  await page.context().grantPermissions(['clipboard-read', 'clipboard-write'], { origin: session.origin });
  await page.evaluate(() => navigator.clipboard.writeText('10.0.0.7 pasted.test # from the clipboard\n10.0.0.8 second.test'));
  await page.locator('.cm-content').click();
  const pastedAt = Date.now();
  await page.keyboard.press('Control+V');

  const save = await waitForCall(calls, 'update_group_from_text');
  assert.ok(save.at - pastedAt >= 500, `saved ${save.at - pastedAt} ms after the paste`);
  assert.equal(save.args.text, '10.0.0.7 pasted.test # from the clipboard\n10.0.0.8 second.test');
  await page.getByText('有未保存的更改').waitFor();
  assert.equal(await groupFile('Empty'), '10.0.0.7 pasted.test # from the clipboard\n10.0.0.8 second.test');
  assert.equal(saveCount(calls), 1);
  assert.deepEqual(problems, []);
  await close();
});

test('a group change within 500 ms saves into the group that was being edited, then shows the new one', async () => {
  const { page, problems, close, calls } = await editAtEnd('Alpha', 'alpha.test');
  await pasteThen(page, '\n10.0.0.9 typed.test', { groupName: 'Beta' });

  await page.locator('.cm-line', { hasText: 'beta.test' }).waitFor();
  const [save, load] = calls;
  assert.equal(save.command, 'update_group_from_text');
  assert.equal(save.args.text, '10.0.0.1 alpha.test # first\n10.0.0.9 typed.test');
  assert.equal(load.command, 'get_group_text');
  assert.notEqual(load.args.groupId, save.args.groupId);
  assert.equal(await editorText(page), '10.0.0.2 beta.test # second');
  // The save and the load run side by side: the file is written once the save's answer is in.
  await page.getByText('有未保存的更改').waitFor();
  assert.equal(await groupFile('Alpha'), '10.0.0.1 alpha.test # first\n10.0.0.9 typed.test');
  assert.equal(await groupFile('Beta'), '10.0.0.2 beta.test # second');
  await page.waitForTimeout(700);
  assert.equal(saveCount(calls), 1);
  assert.deepEqual(problems, []);
  await close();
});

test('Reload replaces typed text with the stored one, which the pending save then sends', async () => {
  const { page, problems, close, calls } = await editAtEnd('Beta', 'beta.test');
  await pasteThen(page, '\n10.0.0.10 discarded.test', { reload: true });
  await page.locator('.cm-line', { hasText: 'discarded.test' }).waitFor({ state: 'detached' });

  const save = await waitForCall(calls, 'update_group_from_text');
  assert.equal(calls[0].command, 'get_group_text');
  assert.equal(save.args.text, '10.0.0.2 beta.test # second');
  assert.equal(await editorText(page), '10.0.0.2 beta.test # second');
  await page.getByText('有未保存的更改').waitFor();
  assert.equal(await groupFile('Beta'), '10.0.0.2 beta.test # second');
  assert.deepEqual(problems, []);
  await close();
});

test('undo right after a load, and keys pressed while the next text loads, change no group', async () => {
  const { page, problems, close, calls } = await editAtEnd('Alpha', 'alpha.test');
  const [alphaBefore, betaBefore] = [await groupFile('Alpha'), await groupFile('Beta')];
  await page.keyboard.press('Control+z');
  await page.waitForTimeout(700);
  assert.equal(await editorText(page), alphaBefore);

  // As on a slow disk: Beta's text takes a while, and the editor keeps the focus meanwhile.
  await page.route('**/invoke/get_group_text', async (route) => {
    await new Promise((resolve) => setTimeout(resolve, 800));
    await route.continue();
  });
  await page.locator('.app-sidebar').getByText('Beta', { exact: true }).evaluate((item) => item.click());
  await page.getByRole('heading', { name: 'Beta' }).waitFor();
  await page.locator('.hosts-text-editor .el-loading-mask').waitFor();
  await page.keyboard.type('\n10.2.2.2 typed.test');
  await page.keyboard.press('Control+z');
  await page.locator('.cm-line', { hasText: 'beta.test' }).waitFor();
  await page.unroute('**/invoke/get_group_text');

  await page.locator('.cm-content').click();
  await page.keyboard.press('Control+z');
  await page.keyboard.press('Control+z');
  await page.waitForTimeout(700);
  assert.equal(await editorText(page), betaBefore);
  assert.equal(saveCount(calls), 0);
  assert.deepEqual([await groupFile('Alpha'), await groupFile('Beta')], [alphaBefore, betaBefore]);
  assert.deepEqual(problems, []);
  await close();
});

test('a switch turned in the table and a line typed in the text view keep every entry of the group', async () => {
  const { page, problems, close } = await openPage(session);
  await page.locator('.app-sidebar').getByText('Dev', { exact: true }).click();
  await page.locator('.group-item', { hasText: 'Dev' }).locator('.el-radio').click();
  // Stored in the group, not yet written to the hosts file.
  const row = page.locator('tr.host-entry-row', { hasText: 'lt.test' });
  await row.locator('[role="switch"]:not([disabled])').waitFor({ state: 'attached' });
  await row.locator('.el-switch').click();
  await row.locator('[role="switch"][aria-checked="false"]').waitFor({ state: 'attached' });
  const stored = '10.0.0.1 dev.test # api\n# 10.0.0.2 off.test\n# 10.0.0.3 lt.test';
  assert.equal(await groupFile('Dev'), stored);

  await page.getByText('文本', { exact: true }).click();
  await page.locator('.cm-line', { hasText: 'lt.test' }).waitFor();
  assert.equal(await editorText(page), stored);
  await page.locator('.cm-content').click();
  await page.keyboard.press('Control+End');
  const saved = nextAnswer(page, 'update_group_from_text');
  await page.keyboard.type('\n10.2.2.2 typed.test');
  assert.equal((await saved).status(), 200);
  assert.equal(await groupFile('Dev'), `${stored}\n10.2.2.2 typed.test`);
  assert.deepEqual(problems, []);
  await close();
});

test('an activation or Ctrl+S right after typing writes the typed lines into the hosts file', async () => {
  const { page, problems, close } = await editAtEnd('Beta', 'beta.test');
  const hostsFile = () => readFile(session.systemHosts, 'utf8');

  await page.keyboard.type('\n10.0.0.12 typed-then-activated.test');
  const activated = nextAnswer(page, 'activate_group');
  await page.locator('.group-item', { hasText: 'Beta' }).locator('.el-radio').click();
  assert.equal((await activated).status(), 200);
  assert.match(await hostsFile(), /^10\.0\.0\.12 typed-then-activated\.test$/m);

  await page.locator('.cm-content').click();
  await page.keyboard.press('Control+End');
  await page.keyboard.type('\n10.0.0.13 typed-then-saved.test');
  const written = nextAnswer(page, 'write_hosts_file');
  await page.keyboard.press('Control+s');
  assert.equal((await written).status(), 200);
  assert.match(await hostsFile(), /^10\.0\.0\.13 typed-then-saved\.test$/m);
  assert.equal(await groupFile('Beta'), '10.0.0.2 beta.test # second\n10.0.0.12 typed-then-activated.test\n10.0.0.13 typed-then-saved.test');
  await page.getByText('已保存', { exact: true }).waitFor();
  assert.deepEqual(problems, []);
  await close();
});

const LIGHT = { address: 'rgb(0, 112, 193)', name: 'rgb(163, 21, 21)', comment: 'rgb(0, 180, 42)' };
const DARK = { address: 'rgb(86, 156, 214)', name: 'rgb(206, 145, 120)', comment: 'rgb(0, 180, 42)' };
const ONE_DARK_BACKGROUND = 'rgb(40, 44, 52)';

/** The colours of Alpha's address, host name and comment, and the editor's background. */
const colours = (page) => page.locator('.cm-editor').evaluate((editor) => {
  const colourOf = (text) => {
    const token = [...editor.querySelectorAll('.cm-line span')].find((span) => span.textContent === text);
    return token && getComputedStyle(token).color;
  };
  return {
    address: colourOf('10.0.0.1'),
    name: colourOf('alpha.test'),
    comment: colourOf('# first'),
    background: getComputedStyle(editor).backgroundColor,
  };
});

test('colours follow the theme of the moment the text view opens, the hosts colours over the dark theme', async () => {
  const { page, problems, close } = await openPage(session);
  await page.emulateMedia({ colorScheme: 'light' });
  await openTextView(page, 'Alpha');
  await page.locator('.cm-line', { hasText: 'alpha.test' }).waitFor();
  const openedLight = await colours(page);
  assert.deepEqual({ ...openedLight, background: undefined }, { ...LIGHT, background: undefined });
  assert.notEqual(openedLight.background, ONE_DARK_BACKGROUND);

  // The system turning dark re-colours the page but not the open text view...
  await page.emulateMedia({ colorScheme: 'dark' });
  await page.waitForFunction(() => document.documentElement.classList.contains('dark'));
  assert.deepEqual(await colours(page), openedLight);

  // ...choosing the text view again does.
  await page.getByText('表格', { exact: true }).click();
  await page.getByText('文本', { exact: true }).click();
  await page.locator('.cm-line', { hasText: 'alpha.test' }).waitFor();
  assert.deepEqual(await colours(page), { ...DARK, background: ONE_DARK_BACKGROUND });
  assert.deepEqual(problems, []);
  await close();
});

test('lines scrolled to and lines typed are coloured as the first ones are', async () => {
  const { page, problems, close } = await openPage(session);
  await page.emulateMedia({ colorScheme: 'light' });
  await openTextView(page, 'Long');
  const colourOf = (text) => page.locator('.cm-content').evaluate((content, text) => {
    const token = [...content.querySelectorAll('.cm-line span')].find((span) => span.textContent === text);
    return token ? getComputedStyle(token).color : null;
  }, text);
  await page.locator('.cm-line', { hasText: 'long-0.test' }).waitFor();
  assert.equal(await colourOf('10.3.0.0'), LIGHT.address);

  await page.locator('.cm-content').click();
  await page.keyboard.press('Control+End');
  await page.locator('.cm-line', { hasText: 'long-2999.test' }).waitFor();
  assert.deepEqual([await colourOf('10.3.11.183'), await colourOf('long-2999.test')], [LIGHT.address, LIGHT.name]);
  await page.keyboard.press('Enter');
  await page.keyboard.type('10.9.9.9 typed.test # new');
  await page.locator('.cm-line', { hasText: 'typed.test' }).waitFor();
  assert.deepEqual(
    [await colourOf('10.9.9.9'), await colourOf('typed.test'), await colourOf('# new')],
    [LIGHT.address, LIGHT.name, LIGHT.comment],
  );
  assert.deepEqual(problems, []);
  await close();
});

// Last: it stores the dark theme for every page of this session.
test('a theme saved in the settings rebuilds the open text view in its colours with the text reloaded', async () => {
  const { page, problems, close } = await openPage(session);
  await page.emulateMedia({ colorScheme: 'light' });
  await openTextView(page, 'Alpha');
  await page.locator('.cm-line', { hasText: 'alpha.test' }).waitFor();
  assert.equal((await colours(page)).address, LIGHT.address);
  const calls = recordCommands(page);

  await chooseTool(page, '工具', '设置');
  const dialog = page.getByRole('dialog', { name: '设置' });
  await dialog.getByText('深色', { exact: true }).click();
  await dialog.getByRole('button', { name: '保存' }).click();
  await dialog.waitFor({ state: 'hidden' });

  await page.waitForFunction(() => getComputedStyle(document.querySelector('.cm-editor')).backgroundColor === 'rgb(40, 44, 52)');
  await page.locator('.cm-line', { hasText: 'alpha.test' }).waitFor();
  assert.deepEqual(await colours(page), { ...DARK, background: ONE_DARK_BACKGROUND });
  assert.equal(await page.locator('.cm-editor').count(), 1);
  assert.deepEqual(calls.map((call) => call.command), ['save_config', 'get_group_text']);
  assert.equal(await editorText(page), await groupFile('Alpha'));
  assert.deepEqual(problems, []);
  await close();
});
