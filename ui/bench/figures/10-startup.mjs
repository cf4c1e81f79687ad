// Start-up with the large store, one entry change through the store, and the heap after start-up.

const STARTS = 5;
// An even number: the entry ends as the applied hosts file has it, so that the next start finds
// the store unchanged.
const CHANGES = 16;

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

/**
 * Toggles the last entry of the group that is on, through the store, and gives the time in the
 * page beyond the command's own round trip: from the call until the status bar shows the new
 * counts, less the time from the request's start to the end of its answer.
 */
function timeOneToggle(page, store) {
  return page.evaluate(async (hosts) => {
    const group = hosts.groups.find((candidate) => candidate.enabled);
    const entry = group.entries[group.entries.length - 1];
    const bar = document.querySelector('.app-status-bar');
    const before = bar.textContent;
    performance.clearResourceTimings();
    const updated = new Promise((resolve) => {
      const observer = new MutationObserver(() => {
        if (bar.textContent === before) return;
        observer.disconnect();
        resolve(performance.now());
      });
      observer.observe(bar, { subtree: true, childList: true, characterData: true });
    });
    const start = performance.now();
    await hosts.toggleEntry(group.id, entry.id, !entry.enabled);
    if (hosts.error !== null) throw new Error(`the toggle failed: ${hosts.error}`);
    const end = await updated;
    const [call] = performance.getEntriesByType('resource').filter((timing) => timing.name.endsWith('/invoke/toggle_entry'));
    return end - start - (call.responseEnd - call.startTime);
  }, store);
}

export async function measure({ openStartedPage, hostsStore, report }) {
  const startups = [];
  let last;
  for (let run = 0; run < STARTS; run++) {
    await last?.context.close();
    last = await openStartedPage();
    startups.push(last.startupMs);
  }
  report('page_startup_to_groups_ms', median(startups), 'ms', '<= 2500, median of 5 starts');

  const { page } = last;
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('HeapProfiler.collectGarbage');
  const { usedSize } = await cdp.send('Runtime.getHeapUsage');
  report('page_js_heap_after_startup_mb', usedSize / 1024 / 1024, 'MB', '<= 300');

  const store = await hostsStore(page);
  const changes = [];
  for (let change = 0; change < CHANGES; change++) changes.push(await timeOneToggle(page, store));
  report('page_entry_change_beyond_command_ms', median(changes), 'ms', '<= 50, median of 16 toggles');
  await last.context.close();
}
