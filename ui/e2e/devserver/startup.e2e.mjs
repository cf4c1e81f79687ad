// Opens the built page from the development server in Chromium and checks that the page's
// start-up meets the real native commands over HTTP: configuration, groups seeded from the
// test's hosts file into the test's app folder, the update check's quiet failure, and the
// desktop-only window commands that this server does not know.
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { CONTENT_SECURITY_POLICY } from '../support/dist-server.mjs';
import { commandOf, nextAnswer, readJson, startSession, watchProblems } from '../support/devserver.mjs';
import { readFile } from 'node:fs/promises';

const HOSTS_TEXT = '127.0.0.1 localhost\n# @group Dev\n10.0.0.1 dev.test # api\n# @end\n';
const STARTUP_COMMANDS = ['get_config', 'read_hosts_file', 'check_update'];
const WINDOW_COMMANDS = ['start_dragging', 'minimize', 'toggle_maximize', 'hide'].map((name) => `plugin:window|${name}`);

let session;
try {
  session = await startSession({ hostsText: HOSTS_TEXT });
  const { appDir, systemHosts } = session;
  const page = await session.browser.newPage();

  const problems = await watchProblems(page);
  const replies = [];  // every command call the page made, in order, with its answer
  const otherResponses = [];
  page.on('response', (response) => {
    const url = new URL(response.url());
    const command = commandOf(response);
    if (command !== null) {
      replies.push(response.text().then((body) => ({ command, status: response.status(), reply: JSON.parse(body) })));
    } else if (url.pathname !== '/favicon.ico') {
      otherResponses.push({ path: url.pathname, status: response.status(), policy: response.headers()['content-security-policy'] });
    }
  });

  const updateChecked = nextAnswer(page, 'check_update');
  await page.goto(session.address);
  await page.locator('.app-header__title', { hasText: '佩柯Hosts v1.2.0' }).waitFor();
  await updateChecked;

  const startup = await Promise.all(replies);
  assert.deepEqual(startup.map((call) => call.command), STARTUP_COMMANDS);
  const [config, groups, update] = startup;
  assert.equal(config.status, 200);
  assert.equal(config.reply.hostsPath, systemHosts);
  assert.equal(groups.status, 200);
  assert.deepEqual(groups.reply.map((group) => group.name), ['System', 'Dev']);
  assert.deepEqual(groups.reply[1].entries.map((entry) => [entry.ip, entry.hostname]), [['10.0.0.1', 'dev.test']]);
  assert.equal(update.status, 400);
  assert.match(update.reply, /^Network error: No update service is configured: /);

  // The groups the page received are the ones stored in the test's app folder.
  const manifest = await readJson(join(appDir, 'data', 'manifest.json'));
  assert.deepEqual(manifest.map((group) => group.id), groups.reply.map((group) => group.id));
  assert.equal((await readJson(join(appDir, 'config.json'))).activeGroupId, groups.reply[0].id);
  assert.equal(await readFile(systemHosts, 'utf8'), HOSTS_TEXT);

  // The document and its assets came with the cookie the address's token set.
  assert.ok(otherResponses.length >= 3, JSON.stringify(otherResponses));
  assert.ok(otherResponses.every((response) => response.status === 200), JSON.stringify(otherResponses));
  assert.equal(otherResponses[0].path, '/');
  assert.equal(otherResponses[0].policy, CONTENT_SECURITY_POLICY);

  // The desktop-only window commands are unknown here; the page shrugs them off.
  const windowAnswers = Promise.all(WINDOW_COMMANDS.map((command) => nextAnswer(page, command)));
  await page.mouse.move(5, 5);
  await page.mouse.down();
  await page.mouse.up();
  for (const hint of ['Minimize', 'Maximize', 'Close']) await page.locator(`button[title="${hint}"]`).click();
  await windowAnswers;
  // Ctrl+R reloads the groups: start-up ran to its end and the page still answers.
  const reloaded = nextAnswer(page, 'read_hosts_file');
  await page.keyboard.press('Control+r');
  assert.equal((await reloaded).status(), 200);

  const later = (await Promise.all(replies)).slice(STARTUP_COMMANDS.length);
  // Each window call is a fetch of its own: their answers may come in any order.
  assert.deepEqual(later.map((call) => call.command).sort(), [...WINDOW_COMMANDS, 'read_hosts_file'].sort());
  for (const call of later.filter((reply) => reply.command !== 'read_hosts_file')) {
    assert.equal(call.status, 400);
    assert.equal(call.reply, `Command ${call.command} not found`);
  }
  await page.locator('.app-header__title').waitFor();
  assert.deepEqual(problems, []);
  console.log('page against the development server: ok');
} finally {
  await session?.stop();
}
