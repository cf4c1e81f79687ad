// Debian's stock hosts file against the real development server: a line that gives its address
// several names keeps every one of them in the table, in a search and through the first save.
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { after, before, test } from 'node:test';
import { nextAnswer, openPage, startSession } from '../support/devserver.mjs';
import { englishConfig } from '../support/page-actions.mjs';

const DEBIAN_HOSTS = [
  '127.0.0.1\tlocalhost',
  '127.0.1.1\tmyhost.example.org\tmyhost',
  '',
  '# The following lines are desirable for IPv6 capable hosts',
  '::1     localhost ip6-localhost ip6-loopback',
  'ff02::1 ip6-allnodes',
  'ff02::2 ip6-allrouters',
  '',
].join('\n');

let session;
before(async () => {
  session = await startSession({ hostsText: DEBIAN_HOSTS, config: ({ systemHosts }) => englishConfig(systemHosts) });
});
after(() => session?.stop());

test('the names of each line show as one text, are found by a search and are all saved', async () => {
  const { page, problems, close } = await openPage(session);
  await page.locator('.app-sidebar').getByText('System', { exact: true }).click();
  await page.getByRole('heading', { name: 'System' }).waitFor();
  const row = (text) => page.locator('tr.host-entry-row', { hasText: text });
  const hostnames = () => page.locator('tr.host-entry-row td:nth-child(4)').allTextContents();
  await row('ip6-allrouters').waitFor();
  assert.deepEqual(await hostnames(), [
    'localhost',
    'myhost.example.org myhost',
    'localhost ip6-localhost ip6-loopback',
    'ip6-allnodes',
    'ip6-allrouters',
  ]);

  const search = page.getByPlaceholder('Search...');
  await search.fill('ip6-loopback');
  await row('ip6-allnodes').waitFor({ state: 'detached' });
  assert.deepEqual(await hostnames(), ['localhost ip6-localhost ip6-loopback']);
  await search.fill('');
  await row('ip6-allnodes').waitFor();

  const saved = nextAnswer(page, 'write_hosts_file');
  await page.keyboard.press('Control+s');
  assert.equal((await saved).status(), 200);
  const written = (await readFile(session.systemHosts, 'utf8')).split('\n');
  for (const line of ['127.0.1.1 myhost.example.org myhost', '::1 localhost ip6-localhost ip6-loopback']) {
    assert.ok(written.includes(line), `${line} is missing from:\n${written.join('\n')}`);
  }
  assert.deepEqual(problems, []);
  await close();
});
