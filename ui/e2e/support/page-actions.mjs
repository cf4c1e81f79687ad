// What a user does in the page that several browser tests need.

/** A whole stored configuration in English; `changes` override single fields. */
export function englishConfig(hostsPath, changes = {}) {
  return {
    hostsPath,
    autoSave: false,
    theme: 'light',
    locale: 'en-US',
    flushDnsOnSave: false,
    activeGroupId: '',
    shortcutToggleWindow: 'Alt+H',
    installId: '0f8e7c9a-3b2d-4e1f-8a6b-5c4d3e2f1a0b',
    lastUpdateCheckAt: null,
    minUpdateCheckIntervalSeconds: 3600,
    ...changes,
  };
}

/** Chooses an item of the toolbar's Tools menu, as named in the page's language. */
export async function chooseTool(page, tools, item) {
  await page.getByRole('button', { name: tools, exact: true }).click();
  await page.getByRole('menuitem', { name: item }).click();
}

/** The file names of every script the page has loaded since it was opened. */
export function scriptsLoaded(page) {
  return page.evaluate(() =>
    performance
      .getEntriesByType('resource')
      .map((entry) => new URL(entry.name).pathname)
      .filter((path) => path.endsWith('.js'))
      .map((path) => path.slice(path.lastIndexOf('/') + 1)),
  );
}
