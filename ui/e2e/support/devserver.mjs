// One development server per test file on a temporary app folder and system hosts file, and
// pages opened against it that record every error, failed command and policy violation.
// PELKO_DEVSERVER: the server binary; PELKO_PAGE_DIST: the built page folder.
import { spawn } from 'node:child_process';
import { randomBytes } from 'node:crypto';
import { rmSync } from 'node:fs';
import { mkdir, mkdtemp, readFile, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { launchChromium } from './browser.mjs';

const LISTENING = /listening on (http:\/\/127\.0\.0\.1:\d+)\n/;

// A runner that stops a test by a signal still gets the clean-up of the exit handlers.
for (const signal of ['SIGINT', 'SIGTERM']) process.once(signal, () => process.exit(1));

export function required(name) {
  const value = process.env[name];
  if (!value) throw new Error(`${name} is not set`);
  return value;
}

/**
 * Starts the server and resolves once it printed its address; `stop` ends it on every path.
 * `extraEnv` is added to the server's environment.
 */
export function startDevServer(args, extraEnv = {}) {
  // An empty update host: the check fails the same way whatever the build configured.
  const env = { PELKO_UPDATE_HOST: '', PELKO_DOWNLOAD_HOST: '', PELKO_UPDATE_API_KEY: '', ...process.env, ...extraEnv };
  const child = spawn(required('PELKO_DEVSERVER'), args, { env, stdio: ['ignore', 'pipe', 'pipe'] });
  const ended = new Promise((resolve) => child.once('close', resolve));
  const stop = async () => {
    if (child.pid === undefined) return;
    if (child.exitCode === null && child.signalCode === null) child.kill('SIGKILL');
    await ended;
  };
  // However the test ends, the server ends with it.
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

/** The command an answer belongs to, or null for the document and its assets. */
export function commandOf(response) {
  const path = decodeURIComponent(new URL(response.url()).pathname);
  return path.startsWith('/invoke/') ? path.slice('/invoke/'.length) : null;
}

/** Resolves with the answer to the page's next call of the command. */
export function nextAnswer(page, command) {
  return page.waitForResponse((response) => commandOf(response) === command);
}

/**
 * Resolves with `{ status, reply }` of the page's next call of the command, its body read as soon
 * as it arrives: the browser drops kept bodies to make room for later ones.
 */
export async function nextReply(page, command) {
  const response = await nextAnswer(page, command);
  return { status: response.status(), reply: JSON.parse(await response.text()) };
}

/** The body of an answer for a failure message, or a note that the browser no longer has it. */
export function bodyOf(response) {
  return response.text().catch((failure) => `(body not kept: ${failure.message})`);
}

export async function readJson(path) {
  return JSON.parse(await readFile(path, 'utf8'));
}

/**
 * Starts a server on fresh folders: `hostsText` becomes the system hosts file, `config` (if
 * given; or a function of `{ appDir, systemHosts }` giving it) the app folder's config.json
 * before the server reads it. `prepare({ appDir, systemHosts })`, if given, runs after that and
 * before the server starts. `extraArgs` go to the server, `env` into its environment.
 */
export async function startSession({ hostsText = '127.0.0.1 localhost\n', config, prepare, extraArgs = [], env = {} } = {}) {
  const token = randomBytes(16).toString('hex');
  const appDir = await mkdtemp(join(tmpdir(), 'pelko-e2e-app-'));
  const systemDir = await mkdtemp(join(tmpdir(), 'pelko-e2e-system-'));
  const systemHosts = join(systemDir, 'hosts');
  process.once('exit', () => {
    for (const folder of [appDir, systemDir]) rmSync(folder, { recursive: true, force: true });
  });
  await writeFile(systemHosts, hostsText);
  // In a file only its owner may read: the server refuses a token on its command line.
  const tokenFile = join(systemDir, 'token');
  await writeFile(tokenFile, token, { mode: 0o600 });
  if (config !== undefined) {
    await mkdir(appDir, { recursive: true });
    const stored = typeof config === 'function' ? config({ appDir, systemHosts }) : config;
    await writeFile(join(appDir, 'config.json'), JSON.stringify(stored, null, 2));
  }
  await prepare?.({ appDir, systemHosts });
  const server = startDevServer([
    '--app-dir', appDir,
    '--system-hosts', systemHosts,
    '--listen', '127.0.0.1:0',
    '--token-file', tokenFile,
    '--assets', required('PELKO_PAGE_DIST'),
    ...extraArgs,
  ], env);
  const origin = await server.origin;
  const browser = await launchChromium();
  return {
    origin,
    token,
    appDir,
    systemDir,
    systemHosts,
    browser,
    address: `${origin}/?bridge=${token}`,
    async stop() {
      await browser.close();
      await server.stop();
    },
  };
}

/**
 * Collects page errors, console errors and policy violations of `page` into the returned list.
 * Chromium logs every failed answer: a command's rejection (status 400) is an answer, checked by
 * the test that causes it, and the page has no icon for the one Chromium asks for by itself.
 */
export async function watchProblems(page) {
  const problems = [];
  page.on('pageerror', (error) => problems.push(`page error: ${error.message}`));
  page.on('console', (message) => {
    if (message.type() !== 'error') return;
    const { pathname } = new URL(message.location().url || 'about:blank');
    const commandRejection = pathname.startsWith('/invoke/') && /status of 400/.test(message.text());
    const noIcon = pathname === '/favicon.ico' && /status of 404/.test(message.text());
    if (!commandRejection && !noIcon) problems.push(`console: ${message.text()} (${message.location().url})`);
  });
  await page.addInitScript(() => {
    document.addEventListener('securitypolicyviolation', (event) => {
      console.error(`policy violation: ${event.violatedDirective} ${event.blockedURI}`);
    });
  });
  return problems;
}

/**
 * The page loads its groups at start in tries that overlap when one is slow, and a late reply
 * still replaces the list (entries get fresh ids with every load); it asks for the update check
 * once the tries are over. `settled()` waits for that request and for every load to have reached
 * the page's store, so that a scenario starts on the list the last reply made; `check` is the
 * check's `{ status, reply }`. Call before the page is opened.
 */
async function watchStartUp(page) {
  await page.addInitScript(() => {
    const send = window.fetch;
    let loading = 0;
    Object.defineProperty(window, '__pelkoGroupLoads', { get: () => loading });
    window.fetch = function (input, init) {
      const sent = send.call(this, input, init);
      if (!String(input).endsWith('/invoke/read_hosts_file')) return sent;
      loading += 1;
      const done = () => (loading -= 1);
      return sent.then(
        (response) => {
          // The bridge reads the body's bytes and applies the reply in the same turn.
          const read = response.arrayBuffer.bind(response);
          response.arrayBuffer = () => read().finally(done);
          return response;
        },
        (failure) => {
          done();
          throw failure;
        },
      );
    };
  });
  const checkSent = page.waitForRequest((request) => commandOf(request) === 'check_update');
  const check = nextReply(page, 'check_update');
  // A scenario that ends before the check is answered does not wait for it.
  check.catch(() => {});
  return {
    check,
    async settled() {
      await checkSent;
      await page.waitForFunction(() => window.__pelkoGroupLoads === 0);
    },
  };
}

/**
 * Opens the page in a fresh browser context. `problems` collects page errors, console errors and
 * policy violations; a command's rejection (status 400) is an answer, not a problem, and is
 * checked by the test that causes it. `rejections` lists those answers as { command, text }.
 * Unless `waitForGroups` is false it returns once the start-up loads are over (`watchStartUp`),
 * with `startUpCheck`, a promise of the start-up update check's `{ status, reply }`.
 */
export async function openPage(session, { waitForGroups = true } = {}) {
  const context = await session.browser.newContext({ viewport: { width: 1000, height: 680 } });
  const page = await context.newPage();
  const problems = await watchProblems(page);
  const rejections = [];
  page.on('response', async (response) => {
    const command = commandOf(response);
    if (command === null || response.status() === 200) return;
    rejections.push({ command, status: response.status(), text: await response.text().catch(() => '') });
  });
  const startUp = waitForGroups ? await watchStartUp(page) : null;
  await page.goto(session.address);
  await startUp?.settled();
  return {
    page,
    problems,
    rejections,
    startUpCheck: startUp?.check,
    async close() {
      await context.close();
    },
  };
}
