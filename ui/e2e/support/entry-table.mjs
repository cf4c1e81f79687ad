// What the browser tests of the entry table share: rows as a user finds them, a group opened in a
// fresh page, a command's answer awaited, and the group's file on disk.
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { join } from 'node:path';
import { bodyOf, nextAnswer, openPage } from './devserver.mjs';

export const entryLines = (text) => text.split('\n').filter((line) => line.trim() !== '');
export const row = (page, text) => page.locator('tr.host-entry-row', { hasText: text });
// Its texts are in inputs, which locating by text does not see.
export const rowInEditing = (page) => page.locator('tr.host-entry-row', { has: page.getByPlaceholder('Hostname') });

export function groupFile(session, name) {
  return readFile(join(session.appDir, 'data', `${name}.hosts`), 'utf8');
}

/** A fresh page of `session` with the group `name` selected. */
export async function openGroup(session, name) {
  const opened = await openPage(session);
  await opened.page.locator('.app-sidebar').getByText(name, { exact: true }).click();
  await opened.page.getByRole('heading', { name }).waitFor();
  return opened;
}

/** Waits for the page's answer to `command` while `action` runs; fails on a rejection. */
export async function answered(page, command, action) {
  const answer = nextAnswer(page, command);
  await action();
  const response = await answer;
  if (response.status() !== 200) assert.fail(`${command} answered ${response.status()}: ${await bodyOf(response)}`);
  return response;
}
