// Runs the text-view figures on their own: one development server whose only group is a
// blocklist of 100,000 entries, switched on. PELKO_DEVSERVER and PELKO_PAGE_DIST as for the
// browser tests.
import { openPage, startSession } from '../e2e/support/devserver.mjs';
import { measure } from './figures/30-text-view.mjs';

const lines = Array.from({ length: 100_000 }, (_, index) => `0.0.0.0 block-${index}.ads.test`);
const session = await startSession({ hostsText: `${lines.join('\n')}\n` });
try {
  await measure({
    openStartedPage: () => openPage(session).then((opened) => ({ ...opened, context: opened.page.context() })),
    report: (name, value, unit, target) => console.log(`${name}=${Math.round(value * 10) / 10} ${unit} (target ${target})`),
  });
} finally {
  await session.stop();
}
