// Helpers for the figures' timing inside the page. The page's policy forbids eval, so they are
// installed as functions of the page: `benchPainted()` resolves after the frame that follows the
// current task has been painted; `benchUntil(condition)` waits a frame at a time for the
// condition, then for that paint.
export async function installPaintWait(page) {
  await page.evaluate(() => {
    window.benchPainted = () => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
    window.benchUntil = async (condition) => {
      while (!condition()) await new Promise(requestAnimationFrame);
      await window.benchPainted();
    };
  });
}
