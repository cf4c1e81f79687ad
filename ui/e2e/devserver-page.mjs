// Opens the built page from the development server in Chromium and checks that the page's
// start-up meets the real native commands over HTTP: configuration, groups seeded from the
// test's hosts file into the test's app folder, the update check's quiet failure, and the
// desktop-only window commands that this server does not know.
// PELKO_DEVSERVER: the server binary; PELKO_PAGE_DIST: the built page folder.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { randomBytes } from 'node:crypto';
import { rmSync } from 'node:fs';
import { mkdtemp, readFile, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { launchChromium } from './support/browser.mjs';
import { CONTENT_SECURITY_POLICY } from './support/dist-server.mjs';

const HOSTS_TEXT = '127.0.0.1 localhost\n# @group Dev\n10.0.0.1 dev.test # api\n# @end\n';
const STARTUP_COMMANDS = ['get_config', 'read_hosts_file', 'check_update'];
const WINDOW_COMMANDS = ['start_dragging', 'minimize', 'toggle_maximize', 'hide'].map((name) => `plugin:window|${name}`);
const LISTENING = /listening on (http:\/\/127\.0\.0\.1:\d+)\n/;

// A runner that stops this script by a signal still gets the clean-up of the exit handlers.
for (const signal of ['SIGINT', 'SIGTERM']) process.once(signal, () => process.exit(1));

function required(name) {
  const value = process.env[name];
  if (!value) throw new Error(`${name} is not set`);
  return value;
}

/** Starts the server and resolves once it printed its address; `stop` ends it on every path. */
function startDevServer(args) {
  // An empty update host: the check fails the same way whatever the build configured.
  const env = { ...process.env, PELKO_UPDATE_HOST: '', PELKO_DOWNLOAD_HOST: '', PELKO_UPDATE_API_KEY: '' };
  const child = spawn(required('PELKO_DEVSERVER'), args, { env, stdio: ['ignore', 'pipe', 'pipe'] });
  const ended = new Promise((resolve) => child.once('close', resolve));
  const stop = async () => {
    if (child.pid === undefined) return;
    if (child.exitCode === null && child.signalCode === null) child.kill('SIGKILL');
    await ended;
  };
  // However this script ends, the server ends with it.
  process.once('exit', () => child.kill('SIGKILL'));
  let output = '';
  let errors = '';
  child.stderr.on('data', (chunk) => (errors += chunk));
  const origin = new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error(`the server printed no address: ${output}${errors}`)), 20000);
    child.stdout.on('data', (chunk) => {
      output += chunk;
      const found = LISTENING.exec(output);
      if (found) {
        clearTimeout(timer);
        resolve(found[1]);
      }
    });
    child.once('error', reject);
    ended.then((code) => {
      clearTimeout(timer);
      reject(new Error(`the server ended with ${code}: ${errors}`));
    });
  });
  return { origin, stop };
}

function commandOf(response) {
  const path = decodeURIComponent(new URL(response.url()).pathname);
  return path.startsWith('/invoke/') ? path.slice('/invoke/'.length) : null;
}

/** Resolves with the answer to the page's next call of the command. */
function nextAnswer(page, command) {
  return page.waitForResponse((response) => commandOf(response) === command);
}

async function readJson(path) {
  return JSON.parse(await readFile(path, 'utf8'));
}

const token = randomBytes(16).toString('hex');
const appDir = await mkdtemp(join(tmpdir(), 'pelko-devserver-app-'));
const systemDir = await mkdtemp(join(tmpdir(), 'pelko-devserver-system-'));
const systemHosts = join(systemDir, 'hosts');
process.once('exit', () => {
  for (const folder of [appDir, systemDir]) rmSync(folder, { recursive: true, force: true });
});
let server;
let browser;
try {
  await writeFile(systemHosts, HOSTS_TEXT);
  server = startDevServer([
    '--app-dir', appDir,
    '--system-hosts', systemHosts,
    '--listen', '127.0.0.1:0',
    '--token', token,
    '--assets', required('PELKO_PAGE_DIST'),
  ]);
  const origin = await server.origin;
  browser = await launchChromium();
  const page = await browser.newPage();

  const problems = [];
  const replies = [];  // every command call the page made, in order, with its answer
  const otherResponses = [];
  page.on('pageerror', (error) => problems.push(`page error: ${error.message}`));
  page.on('console', (message) => {
    if (message.type() !== 'error') return;
    // Chromium logs every failed answer: those to commands are checked one by one below, and
    // the page has no icon for the one Chromium asks for by itself.
    const { pathname } = new URL(message.location().url || 'about:blank');
    const commandRejection = pathname.startsWith('/invoke/') && /status of 400/.test(message.text());
    const noIcon = pathname === '/favicon.ico' && /status of 404/.test(message.text());
    if (!commandRejection && !noIcon) problems.push(`console: ${message.text()} (${message.location().url})`);
  });
  page.on('response', (response) => {
    const url = new URL(response.url());
    const command = commandOf(response);
    if (command !== null) {
      replies.push(response.text().then((body) => ({ command, status: response.status(), reply: JSON.parse(body) })));
    } else if (url.pathname !== '/favicon.ico') {
      otherResponses.push({ path: url.pathname, status: response.status(), policy: response.headers()['content-security-policy'] });
    }
  });
  await page.addInitScript(() => {
    document.addEventListener('securitypolicyviolation', (event) => {
      console.error(`policy violation: ${event.violatedDirective} ${event.blockedURI}`);
    });
  });

  const updateChecked = nextAnswer(page, 'check_update');
  await page.goto(`${origin}/?bridge=${token}`);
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
  await browser?.close();
  await server?.stop();
}
