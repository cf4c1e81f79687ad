// The group sidebar against the real development server: what the user sees after each
// action, and what the commands left in the app folder and the system hosts file.
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { nextAnswer, openPage, readJson, startSession } from '../support/devserver.mjs';

const HOSTS_TEXT = [
  '127.0.0.1 localhost',
  '# @group Dev',
  '10.0.0.1 dev.test',
  '10.0.0.2 api.dev.test',
  '# @end',
  '# @group <img src=x onerror=alert(1)>',
  '10.0.0.9 markup.test',
  '# @end',
  '',
].join('\n');

let session;
before(async () => {
  session = await startSession({ hostsText: HOSTS_TEXT });
});
after(() => session?.stop());

const manifestNames = async () => (await readJson(join(session.appDir, 'data', 'manifest.json'))).map((g) => g.name);
const items = (page) => page.locator('.group-item');
const itemNamed = (page, name) => items(page).filter({ has: page.locator('.group-item__name', { hasText: name }) });

async function waitFor(condition, what) {
  const deadline = Date.now() + 5000;
  while (!(await condition())) {
    if (Date.now() > deadline) throw new Error(`timed out waiting for ${what}`);
    await new Promise((resolve) => setTimeout(resolve, 25));
  }
}

async function itemTexts(page) {
  return items(page).evaluateAll((nodes) =>
    nodes.map((node) => `${node.querySelector('.group-item__name').textContent} ${node.querySelector('.group-item__count').textContent}`),
  );
}

/** Runs one scenario on a fresh page and fails it on any page error or policy violation. */
function scenario(name, body) {
  test(name, async () => {
    const opened = await openPage(session);
    try {
      await items(opened.page).first().waitFor();
      await body(opened.page, opened);
      assert.deepEqual(opened.problems, []);
    } finally {
      await opened.close();
    }
  });
}

scenario('shows the seeded groups with their counts, names as text, the active one selected', async (page) => {
  assert.deepEqual(await itemTexts(page), ['System 1', 'Dev 2', '<img src=x onerror=alert(1)> 1']);
  assert.equal(await page.locator('.group-item img').count(), 0);
  assert.match(await itemNamed(page, 'System').getAttribute('class'), /group-item--selected/);
  assert.equal(await page.locator('.app-status-bar').getByText('1 / 4 条记录已启用').count(), 1);
});

scenario('selects on a click and activates from the radio, which rewrites the system hosts file', async (page) => {
  await itemNamed(page, 'Dev').locator('.group-item__name').click();
  assert.match(await itemNamed(page, 'Dev').getAttribute('class'), /group-item--selected/);

  const activations = [];
  page.on('request', (request) => {
    if (request.url().endsWith('/invoke/activate_group')) activations.push(request.postDataJSON().groupId);
  });
  // The group that is on already sends nothing.
  await itemNamed(page, 'System').locator('.el-radio').click();
  const activated = nextAnswer(page, 'activate_group');
  await itemNamed(page, '<img').locator('.el-radio').click();
  assert.equal((await activated).status(), 200);
  const ids = (await readJson(join(session.appDir, 'data', 'manifest.json'))).map((g) => g.id);
  assert.deepEqual(activations, [ids[2]]);
  await waitFor(async () => (await readFile(session.systemHosts, 'utf8')).includes('markup.test'), 'the hosts file');
  assert.doesNotMatch(await readFile(session.systemHosts, 'utf8'), /dev\.test/);

  assert.match(await itemNamed(page, 'Dev').getAttribute('class'), /group-item--selected/);
  assert.equal(await itemNamed(page, '<img').locator('input[type="radio"]').isChecked(), true);
  assert.equal(await itemNamed(page, 'System').locator('input[type="radio"]').isChecked(), false);
  await page.locator('.app-status-bar').getByText('已保存').waitFor();
});

scenario('creates, renames and deletes a group, each landing in the manifest', async (page) => {
  await page.locator('.app-sidebar__header').getByRole('button', { name: '+' }).click();
  const dialog = page.getByRole('dialog', { name: '新建分组' });
  // The kit's own texts are Chinese.
  await dialog.getByRole('button', { name: '关闭此对话框' }).waitFor();
  // The name field has the focus as soon as the dialog is open.
  await page.keyboard.type('  Staging  ');
  const added = nextAnswer(page, 'add_group');
  await page.keyboard.press('Enter');
  assert.equal((await added).status(), 200);
  await dialog.waitFor({ state: 'hidden' });
  assert.match(await itemNamed(page, 'Staging').getAttribute('class'), /group-item--selected/);
  assert.ok((await manifestNames()).includes('Staging'));
  await page.locator('.app-status-bar').getByText('有未保存的更改').waitFor();

  await itemNamed(page, 'Staging').click({ button: 'right' });
  await page.getByRole('menuitem', { name: '重命名' }).click();
  const renameDialog = page.getByRole('dialog', { name: '重命名' });
  const input = renameDialog.getByPlaceholder('分组名称...');
  await renameDialog.waitFor();
  await page.keyboard.press('End');
  await page.keyboard.type(' 2');
  assert.equal(await input.inputValue(), 'Staging 2');
  const renamed = nextAnswer(page, 'rename_group');
  await page.keyboard.press('Enter');
  assert.equal((await renamed).status(), 200);
  await renameDialog.waitFor({ state: 'hidden' });
  await itemNamed(page, 'Staging 2').waitFor();
  assert.ok((await manifestNames()).includes('Staging 2'));

  await itemNamed(page, 'Staging 2').click({ button: 'right' });
  await page.getByRole('menuitem', { name: '删除' }).click();
  const confirm = page.getByRole('dialog', { name: '删除分组' });
  await confirm.getByText('确定删除分组 "Staging 2" 吗？').waitFor();
  const deleted = nextAnswer(page, 'delete_group');
  await confirm.getByRole('button', { name: '确定' }).click();
  assert.equal((await deleted).status(), 200);
  await itemNamed(page, 'Staging 2').waitFor({ state: 'detached' });
  assert.ok(!(await manifestNames()).includes('Staging 2'));
});

scenario('the context menu opens at the pointer without selecting; a click beside it closes it', async (page) => {
  const selectedBefore = await page.locator('.group-item--selected .group-item__name').textContent();
  const box = await itemNamed(page, 'Dev').boundingBox();
  await page.mouse.click(box.x + 40, box.y + 5, { button: 'right' });
  const menu = page.getByRole('menu');
  const position = await menu.boundingBox();
  assert.deepEqual([Math.round(position.x), Math.round(position.y)], [Math.round(box.x + 40), Math.round(box.y + 5)]);
  assert.equal(await page.locator('.group-item--selected .group-item__name').textContent(), selectedBefore);

  await page.mouse.click(700, 400);
  await menu.waitFor({ state: 'detached' });
  assert.equal(await page.locator('.group-item--selected .group-item__name').textContent(), selectedBefore);
});

async function dragHandle(page, fromName, toName) {
  const handle = itemNamed(page, fromName).locator('.drag-handle');
  await itemNamed(page, fromName).hover();
  const from = await handle.boundingBox();
  const to = await itemNamed(page, toName).boundingBox();
  await page.mouse.move(from.x + from.width / 2, from.y + from.height / 2);
  await page.mouse.down();
  for (let step = 1; step <= 10; step++) {
    await page.mouse.move(from.x + from.width / 2, from.y + ((to.y + to.height * 0.75 - from.y) * step) / 10);
  }
  await new Promise((resolve) => setTimeout(resolve, 100));
  await page.mouse.up();
}

scenario('drag by the handle reorders the groups and the manifest; a drop in place sends nothing', async (page, { rejections }) => {
  const before = await manifestNames();
  const reordered = nextAnswer(page, 'reorder_groups');
  await dragHandle(page, before[0], before[2]);
  assert.equal((await reordered).status(), 200);
  const expected = [before[1], before[2], before[0]];
  assert.deepEqual(await manifestNames(), expected);
  await waitFor(async () => (await itemTexts(page)).map((text) => text.replace(/ \d+$/, '')).join('|') === expected.join('|'), 'the new order');

  let sent = false;
  page.on('request', (request) => {
    if (request.url().includes('/invoke/reorder_groups')) sent = true;
  });
  await dragHandle(page, expected[0], expected[0]);
  await page.locator('.app-sidebar').click({ position: { x: 5, y: 5 } });
  assert.equal(sent, false);
  assert.deepEqual(rejections.filter((r) => r.command !== 'check_update'), []);
});
