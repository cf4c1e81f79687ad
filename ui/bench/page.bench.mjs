// Benchmark of the built page against the real development server on the large store
// (10 groups of 100,000 entries, made by bench/make-large-store; PELKO_BENCH_GROUPS=1 to 10 keeps
// only that many, so that the page's heap holds one group as it does for most users). Run on
// demand, never by CI:
//
//   scripts/bench-page   (builds what it needs), or with a build of your own:
//   PELKO_DEVSERVER=build/release/src/devserver/pelko-hosts-devserver \
//   PELKO_PAGE_DIST=build/release/src/pelko_page_assets_dist \
//   PELKO_MAKE_LARGE_STORE=build/release/bench/make-large-store node ui/bench/page.bench.mjs
//
// Prints one line per figure: `name=value unit (target)`. Each module of ./figures/ adds its
// figures: it exports `measure(bench)`, and they run in file-name order on one server and one
// browser. `bench` holds `session` (origin, address, browser, appDir, systemHosts), `openStartedPage()`
// (a fresh page whose start-up has ended), `hostsStore(page)` (a handle on the page's
// hosts store) and `report(name, value, unit, target)`.
import { execFileSync } from 'node:child_process';
import { readdir } from 'node:fs/promises';
import { join } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { commandOf, required, startSession } from '../e2e/support/devserver.mjs';

const GROUPS = Number(process.env.PELKO_BENCH_GROUPS ?? 10);
if (!Number.isInteger(GROUPS) || GROUPS < 1 || GROUPS > 10) throw new Error('PELKO_BENCH_GROUPS is a whole number from 1 to 10');
const ENTRIES_PER_GROUP = 100000;

function report(name, value, unit, target) {
  console.log(`${name}=${Math.round(value * 10) / 10} ${unit} (target ${target})`);
}

// The generator writes the store and its configuration before the server reads them.
const session = await startSession({
  prepare: ({ appDir, systemHosts }) =>
    execFileSync(required('PELKO_MAKE_LARGE_STORE'), [appDir, systemHosts, String(GROUPS)], { stdio: 'inherit' }),
});
try {
  const { browser } = session;

  async function openStartedPage() {
    const context = await browser.newContext({ viewport: { width: 1000, height: 680 } });
    const page = await context.newPage();
    // The update check follows the last load try, and the server answers in order: once it is
    // answered, no late load can replace the list under a figure.
    const startupEnded = page.waitForResponse((response) => commandOf(response) === 'check_update', { timeout: 120000 });
    await page.goto(session.address);
    const shownAt = await page.waitForFunction(
      ({ groups, entries }) => {
        const counts = [...document.querySelectorAll('.group-item__count')].map((node) => node.textContent);
        return counts.length === groups && counts.every((count) => count === String(entries)) && performance.now();
      },
      { groups: GROUPS, entries: ENTRIES_PER_GROUP },
      { polling: 'raf', timeout: 120000 },
    );
    const startupMs = await shownAt.jsonValue();
    await startupEnded;
    return { page, context, startupMs };
  }

  /** The page's hosts store, reached through the mounted application's state container. */
  function hostsStore(page) {
    return page.evaluateHandle(() => document.querySelector('#app').__vue_app__.config.globalProperties.$pinia._s.get('hosts'));
  }

  console.log(`store=${GROUPS} groups of ${ENTRIES_PER_GROUP} entries`);
  const bench = { session, openStartedPage, hostsStore, report };
  const figures = fileURLToPath(new URL('./figures/', import.meta.url));
  for (const file of (await readdir(figures)).filter((name) => name.endsWith('.mjs')).sort()) {
    const { measure } = await import(pathToFileURL(join(figures, file)).href);
    await measure(bench);
  }
} finally {
  await session.stop();
}
