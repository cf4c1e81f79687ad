/**
 * Asks the user a yes/no question with the page's confirmation prompt. In the desktop window
 * the prompt is a native message box whose answer arrives later, so the result is awaited; in a
 * browser it is the browser's own prompt.
 */
export async function askYesNo(question: string): Promise<boolean> {
  const answer: boolean | Promise<boolean> = window.confirm(question);
  return (await answer) === true;
}
