// The update check against a stand-in update service over HTTPS: the notification once per
// version, the update dialog with the changelog as text, and Download opening the address.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { nextAnswer, openPage, startSession } from '../support/devserver.mjs';
import { chooseTool, englishConfig } from '../support/page-actions.mjs';
import { offering, startUpdateService } from '../support/update-service.mjs';
import { startUrlRecorder } from '../support/url-recorder.mjs';

const MARKUP_CHANGELOG = '<img src=x onerror="console.error(1)"><b>Faster</b> start\nSecond line';

let service;
let browser;
let session;

before(async () => {
  service = await startUpdateService();
  browser = await startUrlRecorder();
  service.answerWith(offering({ version: '1.3.0', changelog: MARKUP_CHANGELOG }, 'https://downloads.test/pelkohost.html?from=page'));
  session = await startSession({
    config: ({ systemHosts }) => englishConfig(systemHosts),
    extraArgs: ['--update-ca', service.caFile],
    env: { ...service.env, ...browser.env },
  });
});

after(async () => {
  await session?.stop();
  await service?.stop();
});

const notifications = (page) => page.locator('.el-notification');

async function openAbout(page) {
  await chooseTool(page, 'Tools', 'Settings');
  await page.getByRole('button', { name: 'About' }).click();
}

test('an offered version is told once, its dialog shows the changelog as text, Download opens it', async () => {
  const { page, problems, close } = await openPage(session, { waitForGroups: false });
  const notice = notifications(page);
  await notice.filter({ hasText: 'A new version v1.3.0 is available. Click to view download options.' }).waitFor();
  assert.equal(service.requests.length, 1);
  assert.equal(service.requests[0].path, '/api/v1/update/check');

  // A click on the notification's content opens the dialog; the notification stays.
  await page.locator('.update-notice').click();
  const dialog = page.getByRole('dialog', { name: 'Update available' });
  await dialog.getByText('Detected v1.3.0. Open the download page now?').waitFor();
  assert.equal(await dialog.locator('.update-changelog').innerText(), `Changelog: ${MARKUP_CHANGELOG}`);
  assert.equal(await dialog.locator('img, b').count(), 0);
  await dialog.getByRole('button', { name: 'Cancel' }).click();
  await dialog.waitFor({ state: 'hidden' });
  assert.equal(await notice.count(), 1);

  // Escape closes the dialog it is pressed in, never the notification.
  await page.keyboard.press('Escape');
  await chooseTool(page, 'Tools', 'Settings');
  const settings = page.getByRole('dialog', { name: 'Settings' });
  await settings.waitFor();
  await page.keyboard.press('Escape');
  await settings.waitFor({ state: 'hidden' });
  assert.equal(await notice.isVisible(), true);

  // A forced check naming the same version opens the dialog again and raises no second notification.
  await openAbout(page);
  await page.getByRole('button', { name: 'Check for updates' }).click();
  await dialog.waitFor();
  assert.equal(service.requests.length, 2);
  const opened = nextAnswer(page, 'open_external_url');
  await dialog.getByRole('button', { name: 'Download' }).click();
  assert.equal((await opened).status(), 200);
  await dialog.waitFor({ state: 'hidden' });
  await waitUntil(async () => (await browser.opened()).length > 0);
  assert.deepEqual(await browser.opened(), ['https://downloads.test/pelkohost.html?from=page']);
  assert.equal(await notice.count(), 1);
  await page.getByText('Latest version: v1.3.0').waitFor();

  // A newer version takes the same notification.
  service.answerWith(offering({ version: '1.4.0' }, 'https://downloads.test/pelkohost.html'));
  await page.getByRole('button', { name: 'Check for updates' }).click();
  await dialog.getByRole('button', { name: 'Cancel' }).click();
  await notice.filter({ hasText: 'A new version v1.4.0 is available.' }).waitFor();
  assert.equal(await notice.count(), 1);
  assert.deepEqual(problems, []);
  await close();
});

test('a throttled start-up check tells nothing and the About card shows the current version', async () => {
  const { page, problems, startUpCheck, close } = await openPage(session);
  assert.equal((await startUpCheck).reply.checked, false);
  await openAbout(page);
  await page.getByText('Current version: v1.2.0').waitFor();
  assert.equal(await notifications(page).count(), 0);
  assert.deepEqual(problems, []);
  await close();
});

async function waitUntil(condition, timeoutMs = 10000) {
  const deadline = Date.now() + timeoutMs;
  while (!(await condition())) {
    if (Date.now() > deadline) throw new Error('timed out');
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}
