// Runs the text-view figures on its own: one development server whose only group is a blocklist
// of 100,000 entries, switched on. PELKO_DEVSERVER and PELKO_PAGE_DIST as for the browser tests.
import { openPage, startSession } from '../e2e/support/devserver.mjs';
import { measureTextViewFigures } from './text-view-figures.mjs';

const ENTRIES = 100_000;
const lines = Array.from({ length: ENTRIES }, (_, index) => `0.0.0.0 block-${index}.ads.test`);

const session = await startSession({ hostsText: `${lines.join('\n')}\n` });
try {
  const { page, close } = await openPage(session);
  await page.locator('.cm-editor, .host-table').first().waitFor();
  await measureTextViewFigures({ page, groupName: 'System', print: console.log });
  await close();
} finally {
  await session.stop();
}
