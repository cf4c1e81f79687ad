// The first screen from the keyboard against the real development server: the Tab order, the
// focus ring, a row's buttons while the keyboard is in the row, and the group list's keys.
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { nextAnswer, openPage, readJson, startSession } from '../support/devserver.mjs';
import { answered, entryLines, groupFile } from '../support/entry-table.mjs';

const HOSTS_TEXT = [
  '127.0.0.1 localhost',
  '10.0.0.5 first.test',
  '# @group Dev',
  '10.0.0.1 dev.test',
  '# @end',
  '# @group Ops',
  '10.0.0.2 ops.test',
  '10.0.0.3 ops2.test',
  '# @end',
  '',
].join('\n');

let session;
before(async () => {
  session = await startSession({ hostsText: HOSTS_TEXT });
});
after(() => session?.stop());

function scenario(name, body) {
  test(name, async () => {
    const opened = await openPage(session);
    try {
      await opened.page.locator('.group-item').first().waitFor();
      await body(opened.page);
      assert.deepEqual(opened.problems, []);
    } finally {
      await opened.close();
    }
  });
}

/** What has the keyboard focus, named as the user sees it. */
function focused(page) {
  return page.evaluate(() => {
    const node = document.activeElement;
    if (node.matches('.group-item')) return `group ${node.querySelector('.group-item__name').textContent}`;
    if (node.matches('.el-radio__original')) return `radio ${node.getAttribute('aria-label')}`;
    if (node.matches('input[type="radio"]')) return `view ${node.value}`;
    if (node.matches('input[role="switch"]')) return 'switch';
    if (node.matches('input')) return `input ${node.placeholder}`;
    if (node.matches('[role="menuitem"]')) return `menu ${node.textContent.trim()}`;
    return `${node.tagName.toLowerCase()} ${node.title || node.textContent.trim()}`;
  });
}

/**
 * The outline that shows the focus, as style and width in pixels. The kit's switch and radios
 * hide their input and draw the ring on the element after it.
 */
function focusRing(page) {
  return page.evaluate(() => {
    // As drawn once the kit's transitions have run.
    for (const animation of document.getAnimations()) animation.finish();
    const node = document.activeElement;
    const drawn = node.matches('input[type="radio"], input[role="switch"]') ? node.nextElementSibling : node;
    const style = getComputedStyle(drawn);
    return { style: style.outlineStyle, width: parseFloat(style.outlineWidth) };
  });
}

const itemNamed = (page, name) =>
  page.locator('.group-item').filter({ has: page.locator('.group-item__name', { hasText: name }) });

scenario('Tab goes through the screen in its order, each control with a ring of 2 px or more', async (page) => {
  // Save is enabled at start when the hosts file is not yet in the program's form.
  const save = page.locator('.app-toolbar').getByRole('button', { name: /^保存/ });
  const saveStop = (await save.isEnabled()) ? [`button ${(await save.textContent()).trim()}`] : [];
  const reached = [];
  for (let step = 0; step < 16 + saveStop.length; step += 1) {
    await page.keyboard.press('Tab');
    reached.push(await focused(page));
    // A text field shows the kit's focus border and the caret instead.
    if (reached.at(-1).startsWith('input')) continue;
    const ring = await focusRing(page);
    assert.notEqual(ring.style, 'none', `${reached.at(-1)} has no ring`);
    assert.ok(ring.width >= 2, `${reached.at(-1)} has a ring of ${ring.width} px`);
  }
  assert.deepEqual(reached, [
    'button Minimize',
    'button Maximize',
    'button Close',
    'button 工具',
    'button 重新加载',
    ...saveStop,
    'button 导入',
    'button +',
    'group System',
    'radio System',
    'view table',
    'input 搜索...',
    'button 导出',
    'button 新增',
    'switch',
    'button 编辑',
    'button 删除',
  ]);
});

scenario("a row's buttons show while the keyboard is in the row, and Enter on Del deletes", async (page) => {
  const firstRow = page.locator('.host-entry-row').first();
  const del = firstRow.getByRole('button', { name: '删除' });
  const opacity = () => del.evaluate((node) => getComputedStyle(node).opacity);
  assert.equal(await opacity(), '0');

  await firstRow.locator('input[role="switch"]').focus();
  await page.keyboard.press('Tab');
  await page.keyboard.press('Tab');
  assert.equal(await focused(page), 'button 删除');
  await page.waitForFunction(() => getComputedStyle(document.activeElement).opacity === '1');
  const ring = await focusRing(page);
  assert.ok(ring.style !== 'none' && ring.width >= 2, `ring: ${JSON.stringify(ring)}`);

  const deleted = nextAnswer(page, 'delete_entry');
  await page.keyboard.press('Enter');
  assert.equal((await deleted).status(), 200);
  await page.locator('.host-entry-row', { hasText: 'localhost' }).waitFor({ state: 'detached' });
  assert.equal(await page.locator('.host-entry-row', { hasText: 'first.test' }).count(), 1);
});

scenario('the group list moves with the arrow keys and selects with Enter or Space', async (page) => {
  await itemNamed(page, 'System').focus();
  await page.keyboard.press('ArrowDown');
  assert.equal(await focused(page), 'group Dev');
  assert.doesNotMatch(await itemNamed(page, 'Dev').getAttribute('class'), /group-item--selected/);

  await page.keyboard.press('Enter');
  await page.locator('.host-table-toolbar__name', { hasText: 'Dev' }).waitFor();
  assert.match(await itemNamed(page, 'Dev').getAttribute('class'), /group-item--selected/);

  await page.keyboard.press('End');
  assert.equal(await focused(page), 'group Ops');
  await page.keyboard.press(' ');
  await page.locator('.host-table-toolbar__name', { hasText: 'Ops' }).waitFor();
  await page.keyboard.press('Home');
  assert.equal(await focused(page), 'group System');

  // The list is one stop of the Tab key, at the item the keyboard last reached.
  await page.keyboard.press('Shift+Tab');
  assert.equal(await focused(page), 'button +');
  await page.keyboard.press('Tab');
  assert.equal(await focused(page), 'group System');
});

scenario("the radio of the list's item activates its group from the keyboard", async (page) => {
  await itemNamed(page, 'Dev').focus();
  await page.keyboard.press('Tab');
  assert.equal(await focused(page), 'radio Dev');
  const activated = nextAnswer(page, 'activate_group');
  await page.keyboard.press(' ');
  assert.equal((await activated).status(), 200);
  await page.waitForFunction(() =>
    [...document.querySelectorAll('.group-item')].some(
      (item) => item.textContent.includes('Dev') && item.querySelector('input[type="radio"]').checked,
    ),
  );
  assert.match(await readFile(session.systemHosts, 'utf8'), /^10\.0\.0\.1\s+dev\.test$/m);
  assert.match(await itemNamed(page, 'System').getAttribute('class'), /group-item--selected/);
});

scenario("a group's context menu opens with the menu key or Shift+F10 and works from the keyboard", async (page) => {
  const menu = page.getByRole('menu');
  await itemNamed(page, 'Dev').focus();
  await page.keyboard.press('Shift+F10');
  await menu.waitFor();
  assert.equal(await focused(page), 'menu 重命名');
  await page.keyboard.press('ArrowDown');
  assert.equal(await focused(page), 'menu 删除');
  await page.keyboard.press('Escape');
  await menu.waitFor({ state: 'detached' });
  assert.equal(await focused(page), 'group Dev');

  await page.keyboard.press('ContextMenu');
  await menu.waitFor();
  await page.keyboard.press('Enter');
  const dialog = page.getByRole('dialog', { name: '重命名' });
  await dialog.waitFor();
  assert.equal(await dialog.getByRole('textbox').inputValue(), 'Dev');
  await page.keyboard.press('Escape');
  await dialog.waitFor({ state: 'hidden' });
});

scenario('the settings dialog from the keyboard: Tools, its item, Tab past the shortcut field, Escape', async (page) => {
  await page.getByRole('button', { name: '工具' }).focus();
  await page.keyboard.press('Enter');
  // The kit's menu takes the keyboard once it has opened.
  await page.waitForFunction(() => document.activeElement.closest('.el-dropdown-menu'));
  await page.keyboard.press('ArrowDown');
  await page.keyboard.press('ArrowDown');
  await page.keyboard.press('ArrowDown');
  await page.keyboard.press('Enter');
  const dialog = page.getByRole('dialog', { name: '设置' });
  await dialog.waitFor();

  const field = dialog.getByRole('button', { name: '唤醒窗口' });
  await field.focus();
  const ring = await focusRing(page);
  assert.ok(ring.style !== 'none' && ring.width >= 2, `the shortcut field's ring: ${JSON.stringify(ring)}`);
  await page.keyboard.press('Tab');
  assert.equal(await focused(page), 'button 清除');
  await page.keyboard.press('Shift+Tab');
  assert.equal(await page.evaluate(() => document.activeElement.getAttribute('aria-label')), '唤醒窗口');
  await page.keyboard.press('Tab');

  // The dialog's close mark, which the kit draws without a ring.
  await dialog.locator('.el-dialog__headerbtn').focus();
  const closeRing = await focusRing(page);
  assert.ok(closeRing.style !== 'none' && closeRing.width >= 2, `the close mark's ring: ${JSON.stringify(closeRing)}`);
  await page.keyboard.press('Escape');
  await dialog.waitFor({ state: 'hidden' });
});

scenario('Alt with an arrow key moves a group in the list and an entry in the table', async (page) => {
  await itemNamed(page, 'Ops').focus();
  await answered(page, 'reorder_groups', () => page.keyboard.press('Alt+ArrowUp'));
  assert.equal(await focused(page), 'group Ops');
  assert.deepEqual(await page.locator('.group-item__name').allTextContents(), ['System', 'Ops', 'Dev']);
  const stored = await readJson(join(session.appDir, 'data', 'manifest.json'));
  assert.deepEqual(stored.map((group) => group.name), ['System', 'Ops', 'Dev']);

  await page.keyboard.press('Enter');
  await page.locator('.host-table-toolbar__name', { hasText: 'Ops' }).waitFor();
  // The group is off, so its switches are too: the row's Edit button has the keyboard.
  await page.locator('.host-entry-row').first().getByRole('button', { name: '编辑' }).focus();
  await answered(page, 'reorder_entries', () => page.keyboard.press('Alt+ArrowDown'));
  assert.deepEqual(entryLines(await groupFile(session, 'Ops')), ['10.0.0.3 ops2.test', '10.0.0.2 ops.test']);
  // The keyboard went along with the entry.
  assert.equal(await focused(page), 'button 编辑');
  const focusedRow = await page.evaluate(() => document.activeElement.closest('.host-entry-row').textContent);
  assert.match(focusedRow, /ops\.test/);
  assert.doesNotMatch(focusedRow, /ops2/);
});
