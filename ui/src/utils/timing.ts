export function delay(ms: number): Promise<void> {
  return new Promise((resolve) => setTimeout(resolve, ms));
}

/**
 * Waits until the work that `start` begins settles, or until `ms` have passed before its answer
 * began to arrive, whichever comes first. An answer under way is waited for to its end: giving
 * up on it would only start the same work again beside it. The work is never cancelled: it goes
 * on and its result still lands wherever it lands.
 */
export function waitAtMostForAnswer(start: (answerBegun: () => void) => Promise<unknown>, ms: number): Promise<void> {
  return new Promise((resolve) => {
    let answering = false;
    // Looked at from a microtask: an answer that came in a task before the timer's has then
    // been seen, even when its promise callbacks had not run yet.
    const timer = setTimeout(() => queueMicrotask(() => answering || resolve()), ms);
    const done = () => {
      clearTimeout(timer);
      resolve();
    };
    start(() => {
      answering = true;
    }).then(done, done);
  });
}
