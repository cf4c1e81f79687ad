// Loads the built page in Chromium under the program's security policy and checks that it
// boots: the start script, then the application's script and stylesheet, no policy violation,
// no error, the title bar on screen.
// Needs `npm run build` first. Without a command bridge every command fails, as it may.
import assert from 'node:assert/strict';
import { readdirSync, readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import { launchChromium } from './support/browser.mjs';
import { serveDist } from './support/dist-server.mjs';

const dist = fileURLToPath(new URL('../dist', import.meta.url));
const server = await serveDist(dist);
const browser = await launchChromium();
try {
  const page = await browser.newPage();
  const problems = [];
  const requested = [];
  page.on('pageerror', (error) => problems.push(`page error: ${error.message}`));
  page.on('console', (message) => {
    if (message.type() === 'error') problems.push(`console: ${message.text()}`);
  });
  page.on('request', (request) => {
    const path = new URL(request.url()).pathname;
    if (path !== '/favicon.ico') requested.push(path);
  });
  await page.addInitScript(() => {
    document.addEventListener('securitypolicyviolation', (event) => {
      console.error(`policy violation: ${event.violatedDirective} ${event.blockedURI}`);
    });
  });

  await page.goto(server.origin + '/');
  await page.locator('.app-header__title', { hasText: '佩柯Hosts v1.2.0' }).waitFor();
  await page.locator('button[title="Minimize"]').click();
  await page.mouse.move(5, 5);
  await page.mouse.down();
  await page.mouse.up();

  assert.equal(await page.title(), 'Pelko Hosts');
  assert.equal(await page.locator('html').getAttribute('lang'), 'zh-CN');
  assert.equal(requested.length, 4, `requests: ${requested.join(', ')}`);
  assert.equal(requested[0], '/');
  assert.match(requested[1], /^\/assets\/index-[\w-]+\.js$/);
  assert.equal(requested.filter((path) => /^\/assets\/main-[\w-]+\.js$/.test(path)).length, 1);
  assert.equal(requested.filter((path) => /^\/assets\/main-[\w-]+\.css$/.test(path)).length, 1);
  assert.deepEqual(problems, []);
  // The engine stores a script with any other character at two bytes a character.
  for (const name of readdirSync(`${dist}/assets`).filter((file) => file.endsWith('.js'))) {
    const text = readFileSync(`${dist}/assets/${name}`, 'latin1');
    assert.match(text, /^[\x00-\x7f]*$/, `${name} holds characters beyond ASCII`);
  }
  console.log('built page: ok');
} finally {
  await browser.close();
  await server.close();
}
